/*
 * Derives the program's folders from one application-data root, read from the environment at each
 * call.
 */
#include "platform/data_folder.h"

#include <cstdlib>

#include "base/utf8.h"

namespace corvexa::platform {

std::optional<std::filesystem::path> app_data_root() {
    // APPDATA is taken even when empty; XDG_DATA_HOME must be nonempty and absolute, HOME only
    // nonempty.
    if (const char* v = std::getenv("APPDATA"); v && is_valid_utf8(v))
        return std::filesystem::path(v);
    if (const char* v = std::getenv("XDG_DATA_HOME");
        v && *v && std::filesystem::path(v).is_absolute())
        return std::filesystem::path(v);
    if (const char* v = std::getenv("HOME"); v && *v)
        return std::filesystem::path(v) / ".local" / "share";
    return std::nullopt;
}

std::optional<std::filesystem::path> program_data_dir() {
    auto root = app_data_root();
    if (!root) return std::nullopt;
    return *root / kProductFolder;
}

std::optional<std::filesystem::path> shell_data_dir() {
    auto root = app_data_root();
    if (!root) return std::nullopt;
    // Under the same root as program_data_dir, beside the program's folder.
    return *root / kAppIdentifier;
}

}  // namespace corvexa::platform
