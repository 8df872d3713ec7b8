#pragma once
// The foreground-window probe on an X11 desktop: the root window's _NET_ACTIVE_WINDOW, the
// window's _NET_WM_NAME (else WM_NAME), its owner's pid from the X-Resource extension (else
// the window's own _NET_WM_PID claim), and the MIT-SCREEN-SAVER idle time. One connection of
// its own, opened on first use and shared by every thread (xcb is thread-safe).
#include <xcb/xcb.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/linux_foreground_probe.h"

namespace corvexa::platform::linux_desktop {

class X11ForegroundProbe : public LinuxForegroundProbe {
  public:
    X11ForegroundProbe() = default;
    ~X11ForegroundProbe() override;

    ProbeReadings read_foreground() override;
    std::optional<InputTicks> input_ticks() override;
    std::optional<WindowRef> foreground_window() override;
    void window_title(WindowRef window, std::string& out) override;
    std::uint32_t window_pid(WindowRef window) override;

  private:
    // The connection, or null when there is no usable display.
    xcb_connection_t* connection();
    void connect();

    // Requests sent, replies not yet read (xcb's cookies).
    struct Questions;        // the idle time and the active window
    struct WindowQuestions;  // a window's two names, its client's pid and its claimed pid
    Questions ask_general(xcb_connection_t* c);
    WindowQuestions ask_about(xcb_connection_t* c, xcb_window_t window);
    void forget(xcb_connection_t* c, const WindowQuestions& q);
    std::optional<InputTicks> take_idle(xcb_connection_t* c, const Questions& q);
    std::optional<WindowRef> take_active(xcb_connection_t* c, const Questions& q);
    void take_title(xcb_connection_t* c, const WindowQuestions& q, std::string& out);
    std::uint32_t take_pid(xcb_connection_t* c, const WindowQuestions& q);

    std::once_flag once_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t net_active_window_ = 0;
    xcb_atom_t net_wm_name_ = 0;
    xcb_atom_t utf8_string_ = 0;
    xcb_atom_t net_wm_pid_ = 0;
    bool has_screensaver_ = false;
    bool has_res_ = false;

    // The window found in front last time, asked about before it is confirmed.
    std::atomic<xcb_window_t> last_window_{XCB_WINDOW_NONE};};

}  // namespace corvexa::platform::linux_desktop
