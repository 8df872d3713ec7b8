#pragma once
// What /proc tells of a process beyond its executable's name.
#include <cstdint>
#include <optional>
#include <string>

namespace corvexa::platform::linux_desktop {

// A text that stays the same exactly as long as `pid` is the same process running the same
// program: its start time and its command name from /proc/PID/stat (a pid reused by a new
// process starts later; a program that execs another, or wine once it has named itself after
// the Windows program, changes the name). None when the process is gone.
std::optional<std::string> process_identity(std::uint32_t pid);

}  // namespace corvexa::platform::linux_desktop
