#pragma once
// The executable behind a process id on Linux, read from /proc.
#include <cstdint>
#include <optional>
#include <string>

#include "platform/process_image_name.h"

namespace corvexa::platform {

// The executable's file name for `pid`, as UTF-8 (bytes that are not become U+FFFD); none for
// pid 0 (asked of nobody), for a process that is gone and for one we may not look at.
std::optional<std::string> process_image_name(std::uint32_t pid);

}  // namespace corvexa::platform
