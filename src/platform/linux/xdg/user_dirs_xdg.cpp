#include "platform/linux/xdg/user_dirs_xdg.h"

#include <cstdlib>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "platform/linux/xdg/desktop_entry.h"

namespace corvexa::platform::linux_desktop {

namespace fs = std::filesystem;

namespace {

// A quoted value with its backslash escapes undone and a leading $HOME replaced.
std::optional<fs::path> folder_value(std::string_view v, const fs::path& home) {
    if (v.size() < 2 || v.front() != '"' || v.back() != '"') return std::nullopt;
    v = v.substr(1, v.size() - 2);
    std::string raw;
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '\\' && i + 1 < v.size()) ++i;
        raw += v[i];
    }
    constexpr std::string_view kHome = "$HOME";
    std::string_view r(raw);
    if (r.starts_with(kHome) && (r.size() == kHome.size() || r[kHome.size()] == '/')) {
        r.remove_prefix(kHome.size());
        while (r.starts_with('/')) r.remove_prefix(1);
        return r.empty() ? home : home / r;
    }
    if (r.starts_with('/')) return fs::path(r);
    return std::nullopt;
}

std::string read_text(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

UserFolders parse_user_dirs(std::string_view text, const fs::path& home) {
    UserFolders out;
    // The file has no groups; a line that looks like a header names no folder either way.
    for_each_key_line(text, [&](std::string_view, std::string_view key, std::string_view raw) {
        auto value = folder_value(raw, home);
        if (!value) return;
        if (key == "XDG_DOWNLOAD_DIR") out.downloads = value;
        if (key == "XDG_DESKTOP_DIR") out.desktop = value;
    });
    return out;
}

UserFolders XdgUserDirectories::folders() {
    const char* home_var = std::getenv("HOME");
    if (!home_var || !*home_var) return {};
    fs::path home(home_var);
    const char* config = std::getenv("XDG_CONFIG_HOME");
    fs::path config_dir = config && *config == '/' ? fs::path(config) : home / ".config";
    UserFolders named = parse_user_dirs(read_text(config_dir / "user-dirs.dirs"), home);
    if (!named.downloads) named.downloads = home / "Downloads";
    if (!named.desktop) named.desktop = home / "Desktop";
    return named;
}

}  // namespace corvexa::platform::linux_desktop
