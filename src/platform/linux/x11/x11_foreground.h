#pragma once
// The foreground-window probe on an X11 desktop: the root window's _NET_ACTIVE_WINDOW, the
// window's _NET_WM_NAME (else WM_NAME), its owner's pid from the X-Resource extension (else
// the window's own _NET_WM_PID claim), and the server's idle time. One connection of its own,
// opened on first use and shared by every thread (xcb is thread-safe).
//
// What the server said is kept and kept current from its events on that connection: property
// changes of the root and of the window in front, that window's destruction, and the idle
// alarms (x11_idle.h). So a snapshot in which nothing changed is one non-blocking read of the
// connection and no round trip; whatever changed, and whatever the server cannot tell by
// events, is asked for in one round trip.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/linux/linux_foreground_probe.h"

namespace corvexa::platform::linux_desktop {

class X11ForegroundProbe : public LinuxForegroundProbe {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // The program uses the defaults; tests turn parts off to check the ask-every-time path
    // and move the local clock.
    struct Options {
        // Keep the active window, its title and pid from property and destroy events.
        bool window_events = true;
        // Keep the idle time from the SYNC alarms instead of asking MIT-SCREEN-SAVER.
        bool idle_alarms = true;
        // The monotonic clock the idle time runs on between alarms; empty: steady_clock.
        Clock clock;
    };

    X11ForegroundProbe();
    explicit X11ForegroundProbe(Options options);
    ~X11ForegroundProbe() override;

    ProbeReadings read_foreground() override;
    std::optional<InputTicks> input_ticks() override;
    std::optional<WindowRef> foreground_window() override;
    void window_title(WindowRef window, std::string& out) override;
    std::uint32_t window_pid(WindowRef window) override;

  private:
    struct Private;  // the connection, the idle clock and the kept window, in the .cpp
    const std::unique_ptr<Private> d_;
};

}  // namespace corvexa::platform::linux_desktop
