#pragma once
// The user's idle time as an X server tells it. Two SYNC alarms sit on the server's IDLETIME
// counter at one second: one fires when input has stopped that long, the other when input
// comes again. Between them the time runs on a local monotonic clock, so that a snapshot in
// which neither fired reads no counter. Without SYNC or IDLETIME the MIT-SCREEN-SAVER
// extension is asked every time.
#include <xcb/screensaver.h>
#include <xcb/sync.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/foreground_window.h"
#include "platform/linux/x11/x11_connection.h"

namespace corvexa::platform::linux_desktop {

class X11IdleClock {
  public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;

    // `clock` is what the time runs on between alarms; empty: steady_clock.
    explicit X11IdleClock(Clock clock);

    // Makes the two alarms when the open connection found IDLETIME.
    void start(const X11Connection& x);
    // The alarms exist: their events on the connection must be read.
    bool alarms() const { return alarms_; }

    // Sent with the snapshot's other requests; its answer read after them all.
    struct Question {
        bool saver = false, counter = false;  // what was asked
        xcb_screensaver_query_info_cookie_t saver_cookie{};
        xcb_sync_query_counter_cookie_t counter_cookie{};
        std::chrono::steady_clock::time_point counter_asked_at;
    };
    // Asks only for what the alarms have not kept.
    void ask(const X11Connection& x, Question& q);
    std::optional<InputTicks> take(const X11Connection& x, const Question& q);

    // True when `e` was one of the alarms (the kept time then no longer holds).
    bool on_event(const xcb_generic_event_t* e, std::uint8_t sync_first_event);

    // The screen saver's answer, asked and read now.
    static std::optional<InputTicks> ask_saver(const X11Connection& x);

  private:
    std::optional<InputTicks> now() const;
    static std::optional<InputTicks> take_saver(xcb_connection_t* c,
                                                xcb_screensaver_query_info_cookie_t cookie);

    const Clock clock_;
    bool alarms_ = false;  // the two alarms exist
    xcb_sync_counter_t idletime_ = 0;
    xcb_sync_alarm_t rise_alarm_ = 0;  // the counter rose to one second: input stopped
    xcb_sync_alarm_t fall_alarm_ = 0;  // the counter fell below it again: input came
    bool known_ = false;
    std::int64_t base_ms_ = 0;  // the counter's value at base_at_
    std::chrono::steady_clock::time_point base_at_;
    bool rearm_rise_ = false, rearm_fall_ = false;  // fired since they were last armed
};

}  // namespace corvexa::platform::linux_desktop
