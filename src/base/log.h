#pragma once
// Diagnostics go through named loggers (one per module target). The program installs no
// sink, so they reach no output unless a test or a debugging build adds one.
#include <spdlog/logger.h>

#include <memory>
#include <string>

namespace corvexa {

// The logger for a target such as "brindlecove_lib::tracker"; created once, without sinks.
std::shared_ptr<spdlog::logger> logger(const std::string& target);

}  // namespace corvexa
