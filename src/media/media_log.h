#pragma once
#include <spdlog/logger.h>

#include <memory>

namespace corvexa::media {

// The media controller's diagnostics target.
std::shared_ptr<spdlog::logger> media_log();

}  // namespace corvexa::media
