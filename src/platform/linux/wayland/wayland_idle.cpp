#include "platform/linux/wayland/wayland_idle.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <limits>

#include "wayland/ext-idle-notify-v1-client-protocol.h"
#include "wayland/kde-idle-client-protocol.h"

namespace corvexa::platform::linux_desktop {

namespace {

std::uint64_t steady_ms() {
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
}

}  // namespace

std::uint32_t IdleTracker::idle_ms(std::uint64_t now_ms) const {
    // Until the compositor says otherwise the last input was less than the timeout ago:
    // whole seconds of that are 0.
    if (!idle_) return 0;
    const std::uint64_t since = now_ms >= idle_since_ms_ ? now_ms - idle_since_ms_ : 0;
    const std::uint64_t ms = since + timeout_ms_;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(ms < kMax ? ms : kMax);
}

struct WaylandIdleClock::Connection {
    WaylandIdleClock* owner = nullptr;
    wl_display* display = nullptr;
    wl_registry* registry = nullptr;
    wl_seat* seat = nullptr;
    ext_idle_notifier_v1* notifier = nullptr;
    org_kde_kwin_idle* kde_idle = nullptr;
    ext_idle_notification_v1* notification = nullptr;
    org_kde_kwin_idle_timeout* kde_timeout = nullptr;

    ~Connection() {
        if (notification) ext_idle_notification_v1_destroy(notification);
        if (kde_timeout) org_kde_kwin_idle_timeout_release(kde_timeout);
        if (notifier) ext_idle_notifier_v1_destroy(notifier);
        if (kde_idle) org_kde_kwin_idle_destroy(kde_idle);
        if (seat) wl_seat_destroy(seat);
        if (registry) wl_registry_destroy(registry);
        if (display) wl_display_disconnect(display);
    }
};

namespace {

void on_global(void* data, wl_registry* registry, std::uint32_t name, const char* interface,
               std::uint32_t /*version*/) {
    auto* c = static_cast<WaylandIdleClock::Connection*>(data);
    // The first seat is the user's; every protocol here is version 1.
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !c->seat) {
        c->seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    } else if (std::strcmp(interface, ext_idle_notifier_v1_interface.name) == 0 && !c->notifier) {
        c->notifier = static_cast<ext_idle_notifier_v1*>(
            wl_registry_bind(registry, name, &ext_idle_notifier_v1_interface, 1));
    } else if (std::strcmp(interface, org_kde_kwin_idle_interface.name) == 0 && !c->kde_idle) {
        c->kde_idle = static_cast<org_kde_kwin_idle*>(
            wl_registry_bind(registry, name, &org_kde_kwin_idle_interface, 1));
    }
}

void on_global_remove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {on_global, on_global_remove};

}  // namespace

// Friends of the clock in all but name: the listeners reach it through the connection.
struct IdleEvents {
    static void idled(void* data) {
        auto* c = static_cast<WaylandIdleClock::Connection*>(data);
        std::lock_guard lock(c->owner->mu_);
        c->owner->tracker_.idled(steady_ms());
    }
    static void resumed(void* data) {
        auto* c = static_cast<WaylandIdleClock::Connection*>(data);
        std::lock_guard lock(c->owner->mu_);
        c->owner->tracker_.resumed();
    }
    static void ext_idled(void* data, ext_idle_notification_v1*) { idled(data); }
    static void ext_resumed(void* data, ext_idle_notification_v1*) { resumed(data); }
    static void kde_idle(void* data, org_kde_kwin_idle_timeout*) { idled(data); }
    static void kde_resumed(void* data, org_kde_kwin_idle_timeout*) { resumed(data); }
};

namespace {
const ext_idle_notification_v1_listener kExtListener = {IdleEvents::ext_idled,
                                                        IdleEvents::ext_resumed};
const org_kde_kwin_idle_timeout_listener kKdeListener = {IdleEvents::kde_idle,
                                                         IdleEvents::kde_resumed};
}  // namespace

WaylandIdleClock::WaylandIdleClock(std::string display) : display_(std::move(display)) {}

WaylandIdleClock::~WaylandIdleClock() {
    if (thread_.joinable()) {
        const char b = 0;
        (void)!::write(stop_pipe_[1], &b, 1);
        thread_.join();
    }
    for (int fd : stop_pipe_)
        if (fd >= 0) ::close(fd);
    delete conn_;
}

void WaylandIdleClock::start() {
    auto* c = new Connection;
    c->owner = this;
    c->display = wl_display_connect(display_.empty() ? nullptr : display_.c_str());
    if (!c->display) {
        delete c;
        return;
    }
    c->registry = wl_display_get_registry(c->display);
    wl_registry_add_listener(c->registry, &kRegistryListener, c);
    if (wl_display_roundtrip(c->display) < 0 || !c->seat || (!c->notifier && !c->kde_idle)) {
        delete c;
        return;
    }
    if (c->notifier) {
        c->notification =
            ext_idle_notifier_v1_get_idle_notification(c->notifier, kTimeoutMs, c->seat);
        ext_idle_notification_v1_add_listener(c->notification, &kExtListener, c);
        protocol_ = "ext-idle-notify-v1";
    } else {
        c->kde_timeout = org_kde_kwin_idle_get_idle_timeout(c->kde_idle, c->seat, kTimeoutMs);
        org_kde_kwin_idle_timeout_add_listener(c->kde_timeout, &kKdeListener, c);
        protocol_ = "org_kde_kwin_idle";
    }
    if (wl_display_roundtrip(c->display) < 0 || ::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
        protocol_.clear();
        delete c;
        return;
    }
    conn_ = c;
    try {
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        protocol_.clear();
        return;
    }
    usable_ = true;
}

void WaylandIdleClock::run() {
    wl_display* d = conn_->display;
    bool broken = false;
    while (!broken) {
        // Events already read are handled before waiting for more.
        while (wl_display_prepare_read(d) != 0) {
            if (wl_display_dispatch_pending(d) < 0) {
                broken = true;
                break;
            }
        }
        if (broken) break;
        wl_display_flush(d);
        pollfd fds[2] = {{wl_display_get_fd(d), POLLIN, 0}, {stop_pipe_[0], POLLIN, 0}};
        const int n = ::poll(fds, 2, -1);
        if (n < 0 && errno == EINTR) {
            wl_display_cancel_read(d);
            continue;
        }
        if (n < 0 || fds[1].revents) {
            wl_display_cancel_read(d);
            return;
        }
        if (fds[0].revents & POLLIN) {
            if (wl_display_read_events(d) < 0) break;
        } else {
            wl_display_cancel_read(d);
            if (fds[0].revents & (POLLHUP | POLLERR)) break;
        }
        if (wl_display_dispatch_pending(d) < 0) break;
    }
    // The compositor went away: from now on the idle time is unknown.
    std::lock_guard lock(mu_);
    usable_ = false;
}

std::optional<InputTicks> WaylandIdleClock::input_ticks() {
    std::call_once(once_, [this] { start(); });
    std::lock_guard lock(mu_);
    if (!usable_) return std::nullopt;
    // As on X11: the difference as "now", the last input at 0.
    return InputTicks{tracker_.idle_ms(steady_ms()), 0};
}

std::string WaylandIdleClock::protocol() {
    std::call_once(once_, [this] { start(); });
    std::lock_guard lock(mu_);
    return usable_ ? protocol_ : std::string();
}

}  // namespace corvexa::platform::linux_desktop
