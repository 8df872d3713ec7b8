#pragma once
// Where the program keeps its files. Every folder below comes from one root, so the page's
// storage, the tracker's store and the shell's own files always agree on it.
#include <filesystem>
#include <optional>

#include "base/result.h"

namespace corvexa::platform {

// The user's application-data root: `APPDATA` when it is set (even empty, which makes the
// folder relative) and valid UTF-8; otherwise the XDG data home when it is absolute;
// otherwise ~/.local/share. None when nothing usable names one. Read anew on every call,
// so a change of `APPDATA` moves later operations.
std::optional<std::filesystem::path> app_data_root();

// The program's data folder ("Corvexa" under the root), or none without a root. Not created.
std::optional<std::filesystem::path> program_data_dir();

// The shell's own folder (key-value store files, web view profile), apart from the
// program's data folder so that wiping the storage leaves it alone.
std::optional<std::filesystem::path> shell_data_dir();

// The identifier that names the shell's folder.
inline constexpr const char* kAppIdentifier = "com.brindlecove.app";

// The program's folder under the data root.
inline constexpr const char* kProductFolder = "Corvexa";

// Creates `dir` and its missing parents, each new one private to the user (the folders hold
// window titles). The error is the system's message and "(os error N)".
Result<void> create_private_folders(const std::filesystem::path& dir);

}  // namespace corvexa::platform
