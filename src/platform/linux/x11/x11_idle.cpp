#include "platform/linux/x11/x11_idle.h"

#include <algorithm>

namespace corvexa::platform::linux_desktop {

namespace {

// A snapshot shows the idle time in whole seconds, so below one second it says 0 whatever
// the milliseconds; the alarms sit at that second, so that the server tells when input has
// stopped for that long and when it comes again.
constexpr std::int64_t kAlarmMs = 1000;

std::int64_t int64_of(xcb_sync_int64_t v) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.hi)) << 32) | v.lo);
}

X11IdleClock::Clock steady_or(X11IdleClock::Clock clock) {
    if (clock) return clock;
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace

X11IdleClock::X11IdleClock(Clock clock) : clock_(steady_or(std::move(clock))) {}

void X11IdleClock::start(const X11Connection& x) {
    xcb_connection_t* c = x.usable();
    if (!c || x.idletime == 0) return;
    const xcb_sync_alarm_t ids[2] = {xcb_generate_id(c), xcb_generate_id(c)};
    const std::uint32_t tests[2] = {XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION,
                                    XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION};
    constexpr std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE |
                                   XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA |
                                   XCB_SYNC_CA_EVENTS;
    xcb_void_cookie_t made[2];
    for (int i = 0; i < 2; ++i) {
        xcb_sync_create_alarm_value_list_t v{};
        v.counter = x.idletime;
        v.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
        v.value = {0, static_cast<std::uint32_t>(kAlarmMs)};
        v.testType = tests[i];
        v.delta = {0, 0};
        v.events = 1;
        made[i] = xcb_sync_create_alarm_aux_checked(c, ids[i], mask, &v);
    }
    bool ok = true;
    for (const auto& cookie : made) {
        xcb_generic_error_t* err = xcb_request_check(c, cookie);
        ok = ok && err == nullptr;
        std::free(err);
    }
    if (!ok) {
        for (const auto id : ids) xcb_sync_destroy_alarm(c, id);
        return;
    }
    idletime_ = x.idletime;
    rise_alarm_ = ids[0];
    fall_alarm_ = ids[1];
    alarms_ = true;
}

void X11IdleClock::ask(const X11Connection& x, Question& q) {
    xcb_connection_t* c = x.c();
    if (alarms_) {
        if (known_) return;
        // An alarm that fired is armed again before the counter is read, so that whatever
        // happens after the read has its event.
        constexpr std::uint32_t mask = XCB_SYNC_CA_VALUE_TYPE | XCB_SYNC_CA_VALUE |
                                       XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA |
                                       XCB_SYNC_CA_EVENTS;
        auto rearm = [&](xcb_sync_alarm_t alarm, std::uint32_t test) {
            xcb_sync_change_alarm_value_list_t v{};
            v.valueType = XCB_SYNC_VALUETYPE_ABSOLUTE;
            v.value = {0, static_cast<std::uint32_t>(kAlarmMs)};
            v.testType = test;
            v.delta = {0, 0};
            v.events = 1;
            xcb_sync_change_alarm_aux(c, alarm, mask, &v);
        };
        if (rearm_rise_) rearm(rise_alarm_, XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION);
        if (rearm_fall_) rearm(fall_alarm_, XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION);
        q.counter = true;
        q.counter_asked_at = clock_();
        q.counter_cookie = xcb_sync_query_counter(c, idletime_);
    } else if (x.has_screensaver) {
        q.saver = true;
        q.saver_cookie = xcb_screensaver_query_info(c, x.root);
    }
}

std::optional<InputTicks> X11IdleClock::take_saver(xcb_connection_t* c,
                                                   xcb_screensaver_query_info_cookie_t cookie) {
    Reply r(take_reply<xcb_screensaver_query_info_reply_t>(c, xcb_screensaver_query_info_reply,
                                                           cookie));
    if (!r) return std::nullopt;
    // The server already gives the difference; "now" is that, the last input 0.
    return InputTicks{r->ms_since_user_input, 0};
}

std::optional<InputTicks> X11IdleClock::ask_saver(const X11Connection& x) {
    xcb_connection_t* c = x.usable();
    if (!c || !x.has_screensaver) return std::nullopt;
    return take_saver(c, xcb_screensaver_query_info(c, x.root));
}

std::optional<InputTicks> X11IdleClock::take(const X11Connection& x, const Question& q) {
    xcb_connection_t* c = x.c();
    if (q.saver) return take_saver(c, q.saver_cookie);
    if (q.counter) {
        Reply r(take_reply<xcb_sync_query_counter_reply_t>(c, xcb_sync_query_counter_reply,
                                                           q.counter_cookie));
        const auto answered_at = clock_();
        if (!r) {
            // The counter cannot be read after all: the screen saver is asked from now on.
            alarms_ = false;
            return std::nullopt;
        }
        base_ms_ = int64_of(r->counter_value);
        // The server read its counter between the question and the answer.
        base_at_ = q.counter_asked_at + (answered_at - q.counter_asked_at) / 2;
        known_ = true;
        rearm_rise_ = rearm_fall_ = false;
    }
    if (alarms_ && known_) return now();
    return std::nullopt;
}

std::optional<InputTicks> X11IdleClock::now() const {
    // The server counts whole milliseconds of its own clock, whose fraction at the reading is
    // not known: to the nearest millisecond is as close as the count can be followed.
    const std::int64_t elapsed_us =
        std::chrono::duration_cast<std::chrono::microseconds>(clock_() - base_at_).count();
    std::int64_t ms = base_ms_ + (std::max<std::int64_t>(elapsed_us, 0) + 500) / 1000;
    // Under the alarm's second no event tells whether input came since the counter was read;
    // either way the time is under a second, which is all a snapshot shows of it.
    if (base_ms_ < kAlarmMs) ms = std::min(ms, kAlarmMs - 1);
    // The server's count is 32 bits of milliseconds and wraps after 49.7 days; so does this.
    return InputTicks{static_cast<std::uint32_t>(ms), 0};
}

bool X11IdleClock::on_event(const xcb_generic_event_t* e, std::uint8_t sync_first_event) {
    const std::uint8_t type = e->response_type & 0x7F;
    if (!alarms_ || type != sync_first_event + XCB_SYNC_ALARM_NOTIFY) return false;
    const auto* a = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(e);
    if (a->alarm == rise_alarm_) {
        known_ = false;
        rearm_rise_ = true;
    } else if (a->alarm == fall_alarm_) {
        known_ = false;
        rearm_fall_ = true;
    }
    return true;
}

}  // namespace corvexa::platform::linux_desktop
