#include "platform/linux/autostart_xdg.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/os_error.h"
#include "base/utf8.h"
#include "platform/read_file.h"
#include "platform/linux/desktop_entry.h"

namespace corvexa::platform::linux_desktop {

namespace fs = std::filesystem;

namespace {

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Creates `dir` and its missing parents.
bool make_dirs(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_directory(dir, ec)) return true;
    if (dir.has_parent_path() && dir.parent_path() != dir && !make_dirs(dir.parent_path()))
        return false;
    return ::mkdir(dir.c_str(), 0700) == 0 || errno == EEXIST;
}

bool replace_file(const fs::path& dir, const fs::path& target, std::string_view content) {
    std::string tmp = (dir / (std::string(kAutostartFileName) + ".XXXXXX")).native();
    int fd = ::mkostemp(tmp.data(), O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ::fchmod(fd, 0644) == 0 && write_all(fd, content) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    if (!ok || ::rename(tmp.c_str(), target.c_str()) != 0) {
        ::unlink(tmp.c_str());
        return false;
    }
    // The move itself is done; a folder that cannot be flushed does not undo it.
    int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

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
    if (!make_dirs(*dir)) return false;
    return replace_file(*dir, *dir / kAutostartFileName, autostart_entry_text(program));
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
