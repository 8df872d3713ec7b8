#include "platform/data_folder.h"

#include <cstdlib>

namespace corvexa::platform {

namespace {
std::optional<std::filesystem::path> env_path(const char* name, bool require_absolute) {
    const char* v = std::getenv(name);
    if (!v || !*v) return std::nullopt;
    std::filesystem::path p(v);
    if (require_absolute && !p.is_absolute()) return std::nullopt;
    return p;
}
}  // namespace

std::optional<std::filesystem::path> app_data_root() {
    if (auto p = env_path("APPDATA", false)) return p;
    if (auto p = env_path("XDG_DATA_HOME", true)) return p;
    if (auto home = env_path("HOME", false)) return *home / ".local" / "share";
    return std::nullopt;
}

std::optional<std::filesystem::path> shell_data_dir() {
    auto root = app_data_root();
    if (!root) return std::nullopt;
    return *root / kAppIdentifier;
}

}  // namespace corvexa::platform
