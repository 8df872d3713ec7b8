#pragma once
// Where the program keeps its files. `APPDATA` wins when set (tests point it at a temporary
// folder); otherwise the XDG data home, otherwise ~/.local/share.
#include <filesystem>
#include <optional>

namespace corvexa::platform {

// The user's application-data root, or none when no usable variable names one.
std::optional<std::filesystem::path> app_data_root();

// The shell's own folder (key-value store files, web view profile), apart from the
// program's data folder so that wiping the storage leaves it alone.
std::optional<std::filesystem::path> shell_data_dir();

// The identifier that names the shell's folder.
inline constexpr const char* kAppIdentifier = "com.brindlecove.app";

}  // namespace corvexa::platform
