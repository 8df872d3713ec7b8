#pragma once
// The foreground-window probe on an X11 desktop: the root window's _NET_ACTIVE_WINDOW, the
// window's _NET_WM_NAME (else WM_NAME), its owner's pid from the X-Resource extension (else
// the window's own _NET_WM_PID claim), and the server's idle time. One connection of its own,
// opened on first use and shared by every thread (xcb is thread-safe).
//
// What the server said is kept and kept current from its events on that connection: property
// changes of the root and of the window in front, that window's destruction, and two SYNC
// alarms on the server's IDLETIME counter (input stopped a second ago; input came). Between
// alarms the idle time runs on a local monotonic clock. So a snapshot in which nothing changed
// is one non-blocking read of the connection and no round trip; whatever changed, and whatever
// the server cannot tell by events, is asked for in one round trip.
#include <xcb/screensaver.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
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
    // The connection, or null when there is no usable display.
    xcb_connection_t* connection();
    void connect();
    bool start_alarms(xcb_connection_t* c, xcb_sync_counter_t idletime);

    // Requests sent, replies not yet read (xcb's cookies).
    struct WindowQuestions;  // what is not known of a window: its names, its pid, its claim
    struct Questions;        // the idle time, the active window and the window in front
    void ask_idle(xcb_connection_t* c, Questions& q);
    void ask_window(xcb_connection_t* c, xcb_window_t window, WindowQuestions& q);
    // Sends the chosen questions about a window: its names, its client's pid, its claimed pid.
    void ask_facts(xcb_connection_t* c, xcb_window_t window, bool names, bool res, bool claim,
                   WindowQuestions& q);
    void forget(xcb_connection_t* c, const WindowQuestions& q);
    void take_window(xcb_connection_t* c, const WindowQuestions& q);
    // Appends the title; false when the server does not know the window.
    bool take_title(xcb_connection_t* c, const WindowQuestions& q, std::string& out);
    std::uint32_t take_res_pid(xcb_connection_t* c, const WindowQuestions& q);
    std::uint32_t take_claimed_pid(xcb_connection_t* c, const WindowQuestions& q);
    std::optional<InputTicks> take_idle(xcb_connection_t* c, const Questions& q);
    std::optional<InputTicks> take_saver(xcb_connection_t* c,
                                         xcb_screensaver_query_info_cookie_t cookie);
    std::optional<WindowRef> take_active(xcb_connection_t* c, xcb_get_property_cookie_t cookie);
    std::optional<InputTicks> idle_now() const;
    std::uint32_t owner_pid() const;

    // Reads what the server has sent since the last snapshot and forgets what it changed.
    void drain(xcb_connection_t* c);
    void on_event(const xcb_generic_event_t* e);
    // Makes `window` the one whose facts are kept, dropping the previous one's.
    void follow(xcb_connection_t* c, xcb_window_t window);

    const bool window_events_;
    const bool want_alarms_;
    const Clock clock_;

    std::once_flag once_;
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_atom_t net_active_window_ = 0;
    xcb_atom_t net_wm_name_ = 0;
    xcb_atom_t utf8_string_ = 0;
    xcb_atom_t net_wm_pid_ = 0;
    bool has_screensaver_ = false;
    bool has_res_ = false;
    bool root_watched_ = false;  // our property events are selected on the root
    bool alarms_ = false;        // the two idle alarms exist
    std::uint8_t sync_first_event_ = 0;
    xcb_sync_counter_t idletime_ = 0;
    xcb_sync_alarm_t rise_alarm_ = 0;  // the counter rose to one second: input stopped
    xcb_sync_alarm_t fall_alarm_ = 0;  // the counter fell below it again: input came

    // What the events keep current; guarded by mu_, which each snapshot holds throughout.
    std::mutex mu_;
    struct Front {
        bool known = false;                     // read since its last change
        xcb_window_t window = XCB_WINDOW_NONE;  // none: no window in front
    } front_;
    struct Facts {
        // The window last found in front (asked about before it is confirmed next time).
        xcb_window_t window = XCB_WINDOW_NONE;
        // Our events are selected on it and it was alive then; without this nothing below
        // is kept from one snapshot to the next.
        bool watched = false;
        bool title_known = false;
        std::string title;
        bool exists = true;  // false once the server has answered that it knows no such window
        bool res_known = false;
        std::uint32_t res_pid = 0;
        bool claim_known = false;
        std::uint32_t claimed_pid = 0;
        // The image name found for res_pid.
        std::optional<std::string> image_name;
        // Nothing known of `w` any more.
        void reset(xcb_window_t w) {
            *this = Facts{};
            window = w;
        }
    } facts_;
    struct Idle {
        bool known = false;
        std::int64_t base_ms = 0;  // the counter's value at base_at
        std::chrono::steady_clock::time_point base_at{};
        bool rearm_rise = false, rearm_fall = false;  // fired since they were last armed
    } idle_;
};

}  // namespace corvexa::platform::linux_desktop
