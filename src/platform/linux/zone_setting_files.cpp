#include "platform/linux/zone_setting_files.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <set>
#include <thread>

namespace corvexa::platform::linux_desktop {

namespace {

// A watch of the folders that hold the two files; closed when it goes.
class FolderWatch {
  public:
    explicit FolderWatch(const ZoneFiles& files) : fd_(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK)) {
        if (fd_ < 0) return;
        std::set<std::string> folders;
        for (const auto* p : {&files.localtime, &files.timezone}) {
            const auto folder = p->parent_path().empty() ? std::filesystem::path(".") : p->parent_path();
            folders.insert(folder.string());
        }
        constexpr std::uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM |
                                          IN_CLOSE_WRITE | IN_ATTRIB;
        for (const auto& f : folders)
            if (::inotify_add_watch(fd_, f.c_str(), kEvents) >= 0) watching_ = true;
    }
    ~FolderWatch() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    bool usable() const { return watching_; }

    // Waits up to `ms` for something to happen in the folders, and takes what happened.
    void wait(int ms) {
        pollfd p{fd_, POLLIN, 0};
        if (::poll(&p, 1, ms) > 0) {
            alignas(inotify_event) char buf[4096];
            while (::read(fd_, buf, sizeof buf) > 0) {
            }
        }
    }

  private:
    int fd_;
    bool watching_ = false;
};

}  // namespace

ZoneSetting FileZoneSetting::read() {
    ZoneSetting s;
    if (const char* tz = std::getenv("TZ"); tz && *tz) s.tz_variable = tz;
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

void FileZoneSetting::wait_for_change(const ZoneSetting& seen, std::chrono::nanoseconds limit) {
    using namespace std::chrono;
    FolderWatch watch(files_);
    if (!watch.usable()) {
        // Nothing to watch: the next reading after the wait notices a change.
        std::this_thread::sleep_for(limit);
        return;
    }
    // A wait of a century or more is a wait without end (and keeps the deadline in range).
    const bool endless = limit >= hours(24 * 365 * 100);
    const auto deadline = endless ? steady_clock::time_point::max()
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
