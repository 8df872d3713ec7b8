#include "platform/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <unordered_map>

#include "base/os_error.h"

namespace corvexa::platform {

namespace {

// Retries the calls a signal may interrupt.
template <class F>
auto retry_eintr(F f) {
    decltype(f()) r;
    do r = f();
    while (r < 0 && errno == EINTR);
    return r;
}

mode_t mode_of(NewFileAccess access) {
    switch (access) {
        case NewFileAccess::Private:
            return 0600;
        case NewFileAccess::Readable:
            return 0644;
        case NewFileAccess::Default:
            return 0666;
    }
    return 0600;
}

// Opens a file that this call creates: O_EXCL refuses whatever already lies at the name, a
// symbolic link (even a dangling one) among them, so nothing is ever written through a link.
// What lies there is unlinked, which removes the entry and never touches what a link points
// to; a few rounds, in case something keeps putting an entry back between the two calls.
// The errno on failure.
int create_new(const std::filesystem::path& path, mode_t mode, int* fd) {
    for (int round = 0; round < 8; ++round) {
        *fd = retry_eintr([&] {
            return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        });
        if (*fd >= 0) return 0;
        if (errno != EEXIST) return errno;
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
    }
    return EEXIST;
}

// Writes all of `bytes` to `fd`; the errno of the call that failed, else 0.
int write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = retry_eintr([&] { return ::write(fd, p, left); });
        if (n < 0) return errno;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

}  // namespace

struct ReplaceTurn::Turn {
    std::mutex mu;
    int users = 0;  // holders and waiters, under turns_mu
};

namespace {
// The turns in use, one per target while a replacement of it holds or awaits it. A target's
// own lock, not one shared with other targets: a write that hangs on a stuck disk (an export to
// a frozen folder) must not hold up a save of the program's own files elsewhere. The map is
// node-based, so a turn stays where it is while others come and go.
std::mutex turns_mu;
std::unordered_map<std::string, ReplaceTurn::Turn>& turns() {
    static std::unordered_map<std::string, ReplaceTurn::Turn> all;
    return all;
}
}  // namespace

ReplaceTurn::ReplaceTurn(const std::filesystem::path& target) : key_(target.native()) {
    {
        std::lock_guard lock(turns_mu);
        turn_ = &turns()[key_];
        ++turn_->users;
    }
    turn_->mu.lock();
}

ReplaceTurn::~ReplaceTurn() {
    turn_->mu.unlock();
    std::lock_guard lock(turns_mu);
    if (--turn_->users == 0) turns().erase(key_);
}

Result<void> replace_file_contents(const std::filesystem::path& target, std::string_view bytes,
                                   NewFileAccess access, ReplaceStep* failed_at) {
    std::filesystem::path temp = target;
    temp += ".tmp";
    bool temp_made = false;
    // Every failure takes the temporary file away: a cut-off one is never read, but on a full
    // disk it would hold on to the space that the next save needs.
    auto fail = [&](ReplaceStep step, int err) -> Result<void> {
        if (temp_made) ::unlink(temp.c_str());
        if (failed_at) *failed_at = step;
        return make_error(os_error_text(err));
    };

    ReplaceTurn turn(target);
    int fd = -1;
    if (int err = create_new(temp, mode_of(access), &fd)) return fail(ReplaceStep::Write, err);
    temp_made = true;
    auto fail_open = [&](ReplaceStep step, int err) {
        ::close(fd);
        return fail(step, err);
    };
    // The umask narrows what open() grants; a file everyone reads gets its mode exactly.
    if (access == NewFileAccess::Readable && ::fchmod(fd, mode_of(access)) != 0)
        return fail_open(ReplaceStep::Write, errno);
    if (int err = write_all(fd, bytes)) return fail_open(ReplaceStep::Write, err);
    // The data before the move: a rename that reaches the disk before the data would leave an
    // empty or partial target after a crash.
    if (retry_eintr([&] { return ::fsync(fd); }) != 0) return fail_open(ReplaceStep::Move, errno);
    if (::close(fd) != 0 && errno != EINTR) return fail(ReplaceStep::Write, errno);

    // rename replaces the entry at the target, a link there included, and never follows it.
    if (::rename(temp.c_str(), target.c_str()) != 0) return fail(ReplaceStep::Move, errno);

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

Result<void> replace_data_file(const std::filesystem::path& target, std::string_view bytes,
                               ReplaceStep* failed_at) {
    ReplaceStep step{};
    auto r = replace_file_contents(target, bytes, NewFileAccess::Private, &step);
    if (r) return r;
    if (failed_at) *failed_at = step;
    if (step == ReplaceStep::Move)
        return make_error("Atomic file replacement failed: " + r.error());
    return r;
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
