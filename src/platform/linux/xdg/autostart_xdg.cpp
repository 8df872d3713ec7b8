#include "platform/linux/xdg/autostart_xdg.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/os_error.h"
#include "base/utf8.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "platform/linux/xdg/desktop_entry.h"
#include "platform/read_file.h"

namespace corvexa::platform::linux_desktop {

namespace fs = std::filesystem;

namespace {

Error no_place() {
    return make_error(os_error_text(ENOENT));
}

}  // namespace

std::optional<fs::path> autostart_dir() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return fs::path(config) / "autostart";
    const char* home = std::getenv("HOME");
    if (home && *home) return fs::path(home) / ".config" / "autostart";
    return std::nullopt;
}

Result<std::string> XdgAutostart::executable_path() {
    std::string buf(256, '\0');
    for (;;) {
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return make_error(last_os_error_text());
        if (static_cast<std::size_t>(n) < buf.size()) {
            buf.resize(static_cast<std::size_t>(n));
            break;
        }
        buf.resize(buf.size() * 2);
    }
    constexpr std::string_view kDeleted = " (deleted)";
    if (buf.ends_with(kDeleted)) buf.resize(buf.size() - kDeleted.size());
    return utf8_lossy(buf);
}

Result<bool> XdgAutostart::write(const std::string& program) {
    auto dir = autostart_dir();
    if (!dir) return no_place();
    if (!platform::create_private_folders(*dir)) return false;
    // Written beside itself and moved over the old one, so the session never reads half.
    return bool(platform::replace_file_contents(*dir / kAutostartFileName,
                                                autostart_entry_text(program),
                                                platform::NewFileAccess::Readable));
}

Result<bool> XdgAutostart::remove() {
    auto dir = autostart_dir();
    if (!dir) return no_place();
    return ::unlink((*dir / kAutostartFileName).c_str()) == 0;
}

Result<bool> XdgAutostart::registered() {
    auto dir = autostart_dir();
    if (!dir) return false;  // nowhere to look, so nothing registered
    int err = 0;
    auto text = platform::read_whole_file(*dir / kAutostartFileName, &err);
    if (!text) {
        if (err == ENOENT) return false;
        return text.take_error();
    }
    return !desktop_entry_hidden(*text);
}

}  // namespace corvexa::platform::linux_desktop
