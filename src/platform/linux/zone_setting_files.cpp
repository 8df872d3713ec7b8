#include "platform/linux/zone_setting_files.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace corvexa::platform::linux_desktop {

// A watch of the folders that hold the two files; closed when it goes.
class FileZoneSetting::Watch {
  public:
    explicit Watch(const ZoneFiles& files) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ < 0) return;
        std::set<std::string> folders;
        for (const auto* p : {&files.localtime, &files.timezone}) {
            const auto folder =
                p->parent_path().empty() ? std::filesystem::path(".") : p->parent_path();
            folders.insert(folder.string());
        }
        // IN_MODIFY too: a file rewritten in place may be read before it is closed.
        constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM |
                                          IN_CLOSE_WRITE | IN_ATTRIB | IN_MODIFY | IN_DELETE_SELF |
                                          IN_MOVE_SELF;
        std::size_t watched = 0;
        for (const auto& f : folders)
            if (::inotify_add_watch(fd_, f.c_str(), kEvents) >= 0) ++watched;
        watching_ = watched > 0;
        complete_ = watched == folders.size();
    }
    ~Watch() {
        if (fd_ >= 0) ::close(fd_);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    bool usable() const { return watching_; }
    // Every folder is watched, and every watch is still in place: a change in any of them
    // shows in take_events().
    bool complete() const { return complete_; }

    // Waits up to `ms` for something to happen in the folders, and takes what happened.
    void wait(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) (void)take_events();
    }

    // Takes what happened since the last call without waiting: true when anything did (or
    // when the watch cannot tell).
    bool take_events() {
        bool any = false;
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = ::read(fd_, buf, sizeof buf);
            if (n > 0) {
                any = true;
                // A folder removed or moved leaves its path unwatched.
                for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(buf + at);
                    if (e->mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) complete_ = false;
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                }
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n == 0 || errno != EAGAIN) complete_ = false;
            return any || !complete_;
        }
    }

  private:
    int fd_;
    bool watching_ = false;
    bool complete_ = false;
};

FileZoneSetting::FileZoneSetting(ZoneFiles files) : files_(std::move(files)) {}

FileZoneSetting::~FileZoneSetting() = default;

ZoneSetting FileZoneSetting::read_files() const {
    ZoneSetting s;
    char link[PATH_MAX];
    if (ssize_t n = ::readlink(files_.localtime.c_str(), link, sizeof link);
        n > 0 && static_cast<std::size_t>(n) < sizeof link)
        s.localtime_link = std::string(link, static_cast<std::size_t>(n));
    if (std::ifstream f(files_.timezone); f) {
        std::string line;
        if (std::getline(f, line)) s.timezone_file = line;
    }
    return s;
}

ZoneSetting FileZoneSetting::read() {
    ZoneSetting s;
    {
        std::lock_guard lock(mu_);
        if (!watch_tried_) {
            watch_tried_ = true;
            watch_ = std::make_unique<Watch>(files_);
        }
        if (watch_ && !watch_->complete()) watch_.reset();
        if (!watch_) {
            s = read_files();
        } else {
            // The events are taken before the files are read: a change made meanwhile is
            // read now or, at the latest, by the next call.
            if (watch_->take_events() || !files_seen_) files_seen_ = read_files();
            if (!watch_->complete()) files_seen_.reset();
            s = files_seen_ ? *files_seen_ : read_files();
        }
    }
    if (const char* tz = std::getenv("TZ"); tz && *tz) s.tz_variable = tz;
    return s;
}

void FileZoneSetting::wait_for_change(const ZoneSetting& seen, std::chrono::nanoseconds limit) {
    using namespace std::chrono;
    Watch watch(files_);
    if (!watch.usable()) {
        // Nothing to watch: the next reading after the wait notices a change.
        std::this_thread::sleep_for(limit);
        return;
    }
    // A wait of a century or more is a wait without end (and keeps the deadline in range).
    const bool endless = limit >= hours(24 * 365 * 100);
    const auto deadline = endless
                              ? steady_clock::time_point::max()
                              : steady_clock::now() + duration_cast<steady_clock::duration>(limit);
    // Read after the watch is in place, so that a change just before it is not missed.
    while (read() == seen) {
        const auto now = steady_clock::now();
        if (now >= deadline) return;
        const auto left = ceil<milliseconds>(deadline - now).count();
        watch.wait(static_cast<int>(std::min<std::int64_t>(left, INT_MAX)));
    }
}

}  // namespace corvexa::platform::linux_desktop
