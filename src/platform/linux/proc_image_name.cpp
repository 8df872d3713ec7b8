// The executable behind a process id, from /proc/PID/exe (and, for wine, /proc/PID/cmdline).
#include "platform/linux/proc_image_name.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "base/utf8.h"

namespace corvexa::platform {

namespace {

// Reads at most `limit` bytes of a small /proc file; none when it cannot be opened.
std::optional<std::string> read_proc_file(const char* path, std::size_t limit) {
    int fd;
    do fd = ::open(path, O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return std::nullopt;
    std::string out(limit, '\0');
    std::size_t got = 0;
    while (got < limit) {
        const ssize_t n = ::read(fd, out.data() + got, limit - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    out.resize(got);
    return out;
}

}  // namespace

std::optional<std::string> process_image_name(std::uint32_t pid) {
    if (pid == 0) return std::nullopt;
    char link[32];
    std::snprintf(link, sizeof link, "/proc/%u/exe", pid);
    char target[PATH_MAX];
    const ssize_t n = ::readlink(link, target, sizeof target);
    // A path that fills the whole buffer may have been cut: not a name we can trust.
    if (n <= 0 || static_cast<std::size_t>(n) >= sizeof target) return std::nullopt;
    std::string_view path(target, static_cast<std::size_t>(n));
    // A program replaced on disk while it runs (an update) keeps running under its old name.
    constexpr std::string_view kDeleted = " (deleted)";
    if (path.size() > kDeleted.size() && path.ends_with(kDeleted))
        path.remove_suffix(kDeleted.size());
    auto name = image_file_name(path);
    if (name && is_wine_loader(*name)) {
        char cmdline[32];
        std::snprintf(cmdline, sizeof cmdline, "/proc/%u/cmdline", pid);
        // Two paths' worth is more than any program path with a loader before it.
        if (auto args = read_proc_file(cmdline, 2 * PATH_MAX))
            if (auto program = wine_program_name(*args)) name = std::move(program);
    }
    // File names are bytes; the name goes into JSON and the store, which hold UTF-8.
    if (name) *name = utf8_lossy(*name);
    return name;
}

}  // namespace corvexa::platform
