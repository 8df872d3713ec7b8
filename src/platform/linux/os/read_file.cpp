/*
 * Reads a whole file into a string in 16 KiB chunks, retrying an open or read that a signal
 * interrupts; on failure the errno goes to the optional out-parameter and into the error text.
 */
#include "platform/read_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"

namespace corvexa::platform {

Result<std::string> read_whole_file(const std::filesystem::path& path, int* err) {
    auto fail = [err](int e) {
        if (err) *err = e;
        return make_error(os_error_text(e));
    };
    int fd;
    do fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return fail(errno);
    std::string out;
    char buf[16384];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            int e = errno;
            ::close(fd);
            return fail(e);
        }
        // A zero-byte read is end of file, so an empty file gives an empty string, not an error.
        if (n == 0) break;
        out.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return out;
}

}  // namespace corvexa::platform
