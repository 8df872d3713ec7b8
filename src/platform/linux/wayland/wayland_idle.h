#pragma once
// The user's idle time as a Wayland compositor tells it. The idle protocols
// (ext-idle-notify-v1, or KDE's org_kde_kwin_idle that older compositors offer) only say
// "no input for T" and "input again"; with T = one second, the time since the last input is
// under a second while the user is active, and (now - the moment idle was told) + T after.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "platform/foreground_window.h"

namespace corvexa::platform::linux_desktop {

// The arithmetic of the above, apart from the connection so it can be tested alone.
class IdleTracker {
  public:
    explicit IdleTracker(std::uint32_t timeout_ms) : timeout_ms_(timeout_ms) {}
    void idled(std::uint64_t now_ms) {
        idle_ = true;
        idle_since_ms_ = now_ms;
    }
    void resumed() { idle_ = false; }
    // Milliseconds since the last input, clamped to the 32-bit counter the snapshot uses.
    std::uint32_t idle_ms(std::uint64_t now_ms) const;

  private:
    std::uint32_t timeout_ms_;
    bool idle_ = false;
    std::uint64_t idle_since_ms_ = 0;
};

class WaylandIdleClock {
  public:
    // Connects to `display` (WAYLAND_DISPLAY's value; empty: the default) on first use.
    explicit WaylandIdleClock(std::string display);
    ~WaylandIdleClock();
    WaylandIdleClock(const WaylandIdleClock&) = delete;
    WaylandIdleClock& operator=(const WaylandIdleClock&) = delete;

    // As the probe's input_ticks: none when there is no compositor or it offers neither
    // protocol.
    std::optional<InputTicks> input_ticks();

    // Which protocol is in use: "ext-idle-notify-v1", "org_kde_kwin_idle", or "" (none).
    std::string protocol();

    static constexpr std::uint32_t kTimeoutMs = 1000;

    struct Connection;  // the Wayland objects, defined with the listeners

  private:
    friend struct IdleEvents;
    void start();
    void run();

    const std::string display_;
    std::once_flag once_;
    std::mutex mu_;
    IdleTracker tracker_{kTimeoutMs};
    bool usable_ = false;
    std::string protocol_;
    Connection* conn_ = nullptr;
    int stop_pipe_[2] = {-1, -1};
    std::thread thread_;
};

}  // namespace corvexa::platform::linux_desktop
