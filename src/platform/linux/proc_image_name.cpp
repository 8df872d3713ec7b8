// The executable behind a process id, from /proc/PID/exe.
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string_view>

#include "platform/process_image_name.h"

namespace corvexa::platform {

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
    if (path.size() > kDeleted.size() && path.substr(path.size() - kDeleted.size()) == kDeleted)
        path.remove_suffix(kDeleted.size());
    return image_file_name(path);
}

}  // namespace corvexa::platform
