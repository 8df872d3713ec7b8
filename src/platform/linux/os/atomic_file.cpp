#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <random>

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
    int fd = retry_eintr([&] { return ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC); });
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

// Writes all of `bytes` to `fd` and closes it. Failures are the errno of the call that failed.
int write_and_close(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = retry_eintr([&] { return ::write(fd, p, left); });
        if (n < 0) {
            int err = errno;
            ::close(fd);
            return err;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && errno != EINTR) return errno;
    return 0;
}

// Opens a file that this call creates: O_EXCL refuses whatever already lies at the name,
// a symbolic link (even a dangling one) among them, so nothing is ever written through a link
// someone planted there.
int create_new(const std::filesystem::path& path, mode_t mode) {
    return retry_eintr([&] {
        return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    });
}

// A name in `folder` that nothing else uses, hidden and marked as ours.
std::filesystem::path unique_name_beside(const std::filesystem::path& target) {
    static std::atomic<unsigned> counter{0};
    std::random_device rd;
    char suffix[40];
    std::snprintf(suffix, sizeof suffix, ".%d.%u.%08x", static_cast<int>(::getpid()),
                  counter.fetch_add(1), rd());
    std::filesystem::path folder = target.parent_path();
    return folder / ("." + target.filename().string() + suffix + ".part");
}

}  // namespace

Result<void> write_file_contents(const std::filesystem::path& path, std::string_view bytes) {
    // The name is taken anew: what lies there (the leftover of a save cut off by a crash, or a
    // link) is unlinked, which removes the entry and never touches what a link points to. A
    // few rounds, in case something keeps putting an entry back between the two calls.
    int fd = -1;
    for (int round = 0; round < 8; ++round) {
        fd = create_new(path, 0600);
        if (fd >= 0 || errno != EEXIST) break;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return make_error(os_error_text(errno));
    }
    if (fd < 0) return make_error(os_error_text(errno));
    // A cut-off temporary file is never read, but on a full disk it would hold on to the
    // space that the next save of any entry needs.
    if (int err = write_and_close(fd, bytes)) {
        ::unlink(path.c_str());
        return make_error(os_error_text(err));
    }
    return {};
}

Result<void> replace_with_new_file(const std::filesystem::path& target, std::string_view bytes) {
    int fd = -1;
    std::filesystem::path temp;
    for (int round = 0; round < 8; ++round) {
        temp = unique_name_beside(target);
        fd = create_new(temp, 0666);
        if (fd >= 0 || errno != EEXIST) break;
    }
    if (fd < 0) return make_error(os_error_text(errno));
    if (int err = write_and_close(fd, bytes)) {
        ::unlink(temp.c_str());
        return make_error(os_error_text(err));
    }
    // rename replaces the entry at the target, a link there included, and never follows it.
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        int err = errno;
        ::unlink(temp.c_str());
        return make_error(os_error_text(err));
    }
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
