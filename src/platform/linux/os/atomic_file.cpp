#include "platform/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <stdio.h>

#include "base/os_error.h"

namespace corvexa::platform {

namespace {

constexpr const char* kMoveFailed = "Atomic file replacement failed: ";

Error move_failed(int err) {
    return make_error(kMoveFailed + os_error_text(err));
}

// Retries the calls a signal may interrupt.
template <class F>
auto retry_eintr(F f) {
    decltype(f()) r;
    do r = f();
    while (r < 0 && errno == EINTR);
    return r;
}

}  // namespace

Result<void> atomic_replace_file(const std::filesystem::path& source,
                                 const std::filesystem::path& target) {
    // The data first: a rename that reaches the disk before the data would leave an empty
    // or partial target after a crash.
    int fd = retry_eintr([&] { return ::open(source.c_str(), O_RDONLY | O_CLOEXEC); });
    if (fd < 0) return move_failed(errno);
    if (retry_eintr([&] { return ::fsync(fd); }) != 0) {
        int err = errno;
        ::close(fd);
        return move_failed(err);
    }
    ::close(fd);

    if (::rename(source.c_str(), target.c_str()) != 0) return move_failed(errno);

    // Then the folder entry, so that the move itself is on disk when we return. The move has
    // already happened: a failure here changes nothing a reader can see, and is not reported.
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    int dfd =
        retry_eintr([&] { return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    if (dfd >= 0) {
        (void)retry_eintr([&] { return ::fsync(dfd); });
        ::close(dfd);
    }
    return {};
}

namespace {

// Writes all of `bytes` to a file opened with `mode`; `keep_partial` false removes a file that
// could not be written whole. Failures are the errno of the call that failed.
int write_all(const std::filesystem::path& path, std::string_view bytes, mode_t mode,
              bool keep_partial) {
    int fd = retry_eintr(
        [&] { return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode); });
    if (fd < 0) return errno;
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = retry_eintr([&] { return ::write(fd, p, left); });
        if (n < 0) {
            int err = errno;
            ::close(fd);
            if (!keep_partial) ::unlink(path.c_str());
            return err;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errno != EINTR) {
        int err = errno;
        if (!keep_partial) ::unlink(path.c_str());
        return err;
    }
    return 0;
}

}  // namespace

Result<void> write_file_contents(const std::filesystem::path& path, std::string_view bytes) {
    // A cut-off temporary file is never read, but on a full disk it would hold on to the
    // space that the next save of any entry needs.
    if (int err = write_all(path, bytes, 0600, /*keep_partial=*/false)) return make_error(os_error_text(err));
    return {};
}

Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes) {
    if (int err = write_all(path, bytes, 0666, /*keep_partial=*/true)) return make_error(os_error_text(err));
    return {};
}

Result<void> move_without_replacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target, int* err) {
    auto fail = [err](int e) {
        if (err) *err = e;
        return make_error(os_error_text(e));
    };
    if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
        return {};
    if (errno != EINVAL && errno != ENOSYS) return fail(errno);
    // A file system without the no-replace move: look first, then move.
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) return fail(EEXIST);
    if (::rename(source.c_str(), target.c_str()) != 0) return fail(errno);
    return {};
}

}  // namespace corvexa::platform
