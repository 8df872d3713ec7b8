#include "platform/linux/x11_foreground.h"

#include <xcb/res.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace corvexa::platform::linux_desktop {

namespace {

// Replies belong to the caller; this frees them on every path.
template <class T>
struct Reply {
    T* p = nullptr;
    explicit Reply(T* r) : p(r) {}
    ~Reply() { std::free(p); }
    Reply(const Reply&) = delete;
    Reply& operator=(const Reply&) = delete;
    T* operator->() const { return p; }
    explicit operator bool() const { return p != nullptr; }
};

// Long enough for any title that the cut keeps: 511 UTF-16 units take at most 2044 bytes of
// UTF-8 (and invalid bytes fewer), so a longer title is not even fetched.
constexpr std::uint32_t kTitleFetchLongs = 512;

// A snapshot shows the idle time in whole seconds, so below one second it says 0 whatever
// the milliseconds; the alarms sit at that second, so that the server tells when input has
// stopped for that long and when it comes again.
constexpr std::int64_t kAlarmMs = 1000;

// On the window in front: its properties change (names, claimed pid), it is destroyed.
constexpr std::uint32_t kFrontEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

std::int64_t int64_of(xcb_sync_int64_t v) {
    return static_cast<std::int64_t>(
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(v.hi)) << 32) | v.lo);
}

// The replies are read with an error slot, so that a window gone meanwhile leaves nothing
// queued on the connection.
template <class T, class Cookie, class Fn>
T* take_reply(xcb_connection_t* c, Fn fn, Cookie cookie) {
    xcb_generic_error_t* err = nullptr;
    T* r = fn(c, cookie, &err);
    std::free(err);
    return r;
}

// Selects none of our events on a window any more; a window already gone answers with an
// error on the event queue, which the next drain drops.
void unwatch(xcb_connection_t* c, xcb_window_t window) {
    const std::uint32_t none = 0;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &none);
}

// The IDLETIME system counter, or 0. The list is read by hand: xcb's iterator over it steps
// by the wrong padding and reads every name after the first one shifted.
xcb_sync_counter_t idletime_counter(const xcb_sync_list_system_counters_reply_t* list) {
    constexpr std::string_view kIdleTime = "IDLETIME";
    // Each entry: counter (4 bytes), resolution (8), name length (2), the name, padding to 4.
    constexpr std::size_t kHead = 14;
    const auto* data = reinterpret_cast<const char*>(list + 1);
    const std::size_t size = std::size_t{list->length} * 4;
    std::size_t at = 0;
    for (std::uint32_t i = 0; i < list->counters_len && at + kHead <= size; ++i) {
        xcb_sync_counter_t counter;
        std::uint16_t name_len;
        std::memcpy(&counter, data + at, sizeof counter);
        std::memcpy(&name_len, data + at + 12, sizeof name_len);
        if (at + kHead + name_len > size) break;
        if (std::string_view(data + at + kHead, name_len) == kIdleTime) return counter;
        at += (kHead + name_len + 3) & ~std::size_t{3};
    }
    return 0;
}

X11ForegroundProbe::Clock steady_or(X11ForegroundProbe::Clock clock) {
    if (clock) return clock;
    return [] { return std::chrono::steady_clock::now(); };
}

}  // namespace

X11ForegroundProbe::X11ForegroundProbe() : X11ForegroundProbe(Options{}) {}

X11ForegroundProbe::X11ForegroundProbe(Options options)
    : window_events_(options.window_events),
      want_alarms_(options.idle_alarms),
      clock_(steady_or(std::move(options.clock))) {}

X11ForegroundProbe::~X11ForegroundProbe() {
    if (conn_) xcb_disconnect(conn_);
}

xcb_connection_t* X11ForegroundProbe::connection() {
    std::call_once(once_, [this] { connect(); });
    if (conn_ && xcb_connection_has_error(conn_)) return nullptr;
    return conn_;
}

void X11ForegroundProbe::connect() {
    int screen_no = 0;
    xcb_connection_t* c = xcb_connect(nullptr, &screen_no);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return;
    }
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; i < screen_no && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(c);
        return;
    }
    root_ = it.data->root;

    // Every question up front, then the answers: a few round trips instead of a dozen.
    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID"};
    xcb_intern_atom_cookie_t atom_cookies[4];
    for (int i = 0; i < 4; ++i)
        atom_cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_prefetch_extension_data(c, &xcb_screensaver_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    if (want_alarms_) xcb_prefetch_extension_data(c, &xcb_sync_id);
    // The root's property events say when the active window changes.
    xcb_void_cookie_t watch_root{};
    if (window_events_) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        watch_root = xcb_change_window_attributes_checked(c, root_, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_atom_t* atoms[] = {&net_active_window_, &net_wm_name_, &utf8_string_, &net_wm_pid_};
    for (int i = 0; i < 4; ++i) {
        Reply r(xcb_intern_atom_reply(c, atom_cookies[i], nullptr));
        *atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    const auto* ss = xcb_get_extension_data(c, &xcb_screensaver_id);
    has_screensaver_ = ss && ss->present;
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    const bool res_present = res && res->present;
    const auto* sync = want_alarms_ ? xcb_get_extension_data(c, &xcb_sync_id) : nullptr;
    const bool sync_present = sync && sync->present;

    xcb_res_query_version_cookie_t res_version{};
    if (res_present) res_version = xcb_res_query_version(c, 1, 2);
    xcb_sync_initialize_cookie_t sync_init{};
    xcb_sync_list_system_counters_cookie_t counters{};
    if (sync_present) {
        sync_init = xcb_sync_initialize(c, 3, 1);
        counters = xcb_sync_list_system_counters(c);
    }
    if (res_present) {
        // Client ids (and with them the pid) came with version 1.2.
        Reply v(xcb_res_query_version_reply(c, res_version, nullptr));
        has_res_ = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    xcb_sync_counter_t idletime = 0;
    if (sync_present) {
        Reply init(xcb_sync_initialize_reply(c, sync_init, nullptr));
        Reply list(xcb_sync_list_system_counters_reply(c, counters, nullptr));
        if (init && list) idletime = idletime_counter(list.p);
    }
    if (window_events_) {
        xcb_generic_error_t* err = xcb_request_check(c, watch_root);
        root_watched_ = err == nullptr;
        std::free(err);
    }
    if (idletime != 0) {
        sync_first_event_ = sync->first_event;
        alarms_ = start_alarms(c, idletime);
    }
    conn_ = c;
}

bool X11ForegroundProbe::start_alarms(xcb_connection_t* c, xcb_sync_counter_t idletime) {
    const xcb_sync_alarm_t ids[2] = {xcb_generate_id(c), xcb_generate_id(c)};
    const std::uint32_t tests[2] = {XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION,
                                    XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION};
    constexpr std::uint32_t mask = XCB_SYNC_CA_COUNTER | XCB_SYNC_CA_VALUE_TYPE |
                                   XCB_SYNC_CA_VALUE | XCB_SYNC_CA_TEST_TYPE | XCB_SYNC_CA_DELTA |
                                   XCB_SYNC_CA_EVENTS;
    xcb_void_cookie_t made[2];
    for (int i = 0; i < 2; ++i) {
        xcb_sync_create_alarm_value_list_t v{};
        v.counter = idletime;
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
        return false;
    }
    idletime_ = idletime;
    rise_alarm_ = ids[0];
    fall_alarm_ = ids[1];
    return true;
}

struct X11ForegroundProbe::WindowQuestions {
    bool watch = false, names = false, res = false, claim = false;  // what was asked
    xcb_window_t window = XCB_WINDOW_NONE;
    xcb_void_cookie_t watch_cookie{};
    xcb_get_property_cookie_t net_name{}, old_name{}, claimed_pid{};
    xcb_res_query_client_ids_cookie_t client_ids{};
};

struct X11ForegroundProbe::Questions {
    bool saver = false, counter = false, active = false;  // what was asked
    xcb_screensaver_query_info_cookie_t saver_cookie{};
    xcb_sync_query_counter_cookie_t counter_cookie{};
    std::chrono::steady_clock::time_point counter_asked_at{};
    xcb_get_property_cookie_t active_cookie{};
    WindowQuestions window;
};

void X11ForegroundProbe::ask_window(xcb_connection_t* c, xcb_window_t window, WindowQuestions& q) {
    q.window = window;
    if (window_events_ && !facts_.watched) {
        // Selected before anything is read: a change after the reads then has its event.
        q.watch = true;
        q.watch_cookie =
            xcb_change_window_attributes_checked(c, window, XCB_CW_EVENT_MASK, &kFrontEvents);
    }
    const bool claim_matters = !(facts_.res_known && facts_.res_pid != 0);
    ask_facts(c, window, !facts_.title_known, has_res_ && !facts_.res_known,
              claim_matters && !facts_.claim_known, q);
}

void X11ForegroundProbe::ask_facts(xcb_connection_t* c, xcb_window_t window, bool names, bool res,
                                   bool claim, WindowQuestions& q) {
    q.window = window;
    if (names) {
        // Both names at once; the old one is only read when the new one is missing.
        q.names = true;
        q.net_name =
            xcb_get_property(c, 0, window, net_wm_name_, utf8_string_, 0, kTitleFetchLongs);
        q.old_name = xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                      kTitleFetchLongs);
    }
    // The server knows which client made the window; the window's own _NET_WM_PID is only
    // its claim (and wrong for sandboxed and remote clients), so it is the fallback.
    if (res) {
        q.res = true;
        xcb_res_client_id_spec_t client_spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        q.client_ids = xcb_res_query_client_ids(c, 1, &client_spec);
    }
    if (claim) {
        q.claim = true;
        q.claimed_pid = xcb_get_property(c, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1);
    }
}

void X11ForegroundProbe::forget(xcb_connection_t* c, const WindowQuestions& q) {
    if (q.watch) {
        xcb_discard_reply(c, q.watch_cookie.sequence);
        unwatch(c, q.window);
    }
    if (q.names) {
        xcb_discard_reply(c, q.net_name.sequence);
        xcb_discard_reply(c, q.old_name.sequence);
    }
    if (q.res) xcb_discard_reply(c, q.client_ids.sequence);
    if (q.claim) xcb_discard_reply(c, q.claimed_pid.sequence);
}

bool X11ForegroundProbe::take_title(xcb_connection_t* c, const WindowQuestions& q,
                                    std::string& out) {
    xcb_generic_error_t* err = nullptr;
    Reply net(xcb_get_property_reply(c, q.net_name, &err));
    const bool exists = !(err && err->error_code == XCB_WINDOW);
    std::free(err);
    Reply old(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.old_name));
    auto bytes = [](const xcb_get_property_reply_t* r) {
        return std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                static_cast<std::size_t>(xcb_get_property_value_length(r)));
    };
    if (net_wm_name_ != XCB_ATOM_NONE && net && net->type == utf8_string_ && net->format == 8)
        append_window_title(out, bytes(net.p), TitleEncoding::Utf8);
    else if (old && old->type != XCB_ATOM_NONE && old->format == 8)
        append_window_title(out, bytes(old.p), TitleEncoding::Latin1);
    return exists;
}

std::uint32_t X11ForegroundProbe::take_res_pid(xcb_connection_t* c, const WindowQuestions& q) {
    Reply r(take_reply<xcb_res_query_client_ids_reply_t>(c, xcb_res_query_client_ids_reply,
                                                         q.client_ids));
    if (!r) return 0;
    for (auto it = xcb_res_query_client_ids_ids_iterator(r.p); it.rem;
         xcb_res_client_id_value_next(&it)) {
        if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
            xcb_res_client_id_value_value_length(it.data) >= 1)
            return *xcb_res_client_id_value_value(it.data);
    }
    return 0;
}

std::uint32_t X11ForegroundProbe::take_claimed_pid(xcb_connection_t* c, const WindowQuestions& q) {
    Reply prop(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.claimed_pid));
    std::uint32_t pid = 0;
    if (net_wm_pid_ != XCB_ATOM_NONE && prop && prop->type == XCB_ATOM_CARDINAL &&
        prop->format == 32 && xcb_get_property_value_length(prop.p) >= 4)
        std::memcpy(&pid, xcb_get_property_value(prop.p), sizeof pid);
    return pid;
}

void X11ForegroundProbe::take_window(xcb_connection_t* c, const WindowQuestions& q) {
    if (q.names) {
        facts_.title.clear();
        facts_.exists = take_title(c, q, facts_.title);
        facts_.title_known = true;
    }
    if (q.res) {
        facts_.res_pid = take_res_pid(c, q);
        facts_.res_known = true;
    }
    if (q.claim) {
        facts_.claimed_pid = take_claimed_pid(c, q);
        facts_.claim_known = true;
    }
    // Checked after the replies of the later requests are in, so that this costs no round
    // trip of its own. A window gone before it was watched is asked about every time.
    if (q.watch) {
        xcb_generic_error_t* err = xcb_request_check(c, q.watch_cookie);
        facts_.watched = err == nullptr;
        std::free(err);
    }
}

void X11ForegroundProbe::ask_idle(xcb_connection_t* c, Questions& q) {
    if (alarms_) {
        if (idle_.known) return;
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
        if (idle_.rearm_rise) rearm(rise_alarm_, XCB_SYNC_TESTTYPE_POSITIVE_TRANSITION);
        if (idle_.rearm_fall) rearm(fall_alarm_, XCB_SYNC_TESTTYPE_NEGATIVE_TRANSITION);
        q.counter = true;
        q.counter_asked_at = clock_();
        q.counter_cookie = xcb_sync_query_counter(c, idletime_);
    } else if (has_screensaver_) {
        q.saver = true;
        q.saver_cookie = xcb_screensaver_query_info(c, root_);
    }
}

std::optional<InputTicks> X11ForegroundProbe::take_saver(
    xcb_connection_t* c, xcb_screensaver_query_info_cookie_t cookie) {
    Reply r(take_reply<xcb_screensaver_query_info_reply_t>(c, xcb_screensaver_query_info_reply,
                                                           cookie));
    if (!r) return std::nullopt;
    // The server already gives the difference; "now" is that, the last input 0.
    return InputTicks{r->ms_since_user_input, 0};
}

std::optional<InputTicks> X11ForegroundProbe::take_idle(xcb_connection_t* c, const Questions& q) {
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
        idle_.base_ms = int64_of(r->counter_value);
        // The server read its counter between the question and the answer.
        idle_.base_at = q.counter_asked_at + (answered_at - q.counter_asked_at) / 2;
        idle_.known = true;
        idle_.rearm_rise = idle_.rearm_fall = false;
    }
    if (alarms_ && idle_.known) return idle_now();
    return std::nullopt;
}

std::optional<InputTicks> X11ForegroundProbe::idle_now() const {
    // The server counts whole milliseconds of its own clock, whose fraction at the reading is
    // not known: to the nearest millisecond is as close as the count can be followed.
    const std::int64_t elapsed_us =
        std::chrono::duration_cast<std::chrono::microseconds>(clock_() - idle_.base_at).count();
    std::int64_t ms = idle_.base_ms + (std::max<std::int64_t>(elapsed_us, 0) + 500) / 1000;
    // Under the alarm's second no event tells whether input came since the counter was read;
    // either way the time is under a second, which is all a snapshot shows of it.
    if (idle_.base_ms < kAlarmMs) ms = std::min(ms, kAlarmMs - 1);
    // The server's count is 32 bits of milliseconds and wraps after 49.7 days; so does this.
    return InputTicks{static_cast<std::uint32_t>(ms), 0};
}

std::optional<WindowRef> X11ForegroundProbe::take_active(xcb_connection_t* c,
                                                         xcb_get_property_cookie_t cookie) {
    Reply r(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, cookie));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 ||
        xcb_get_property_value_length(r.p) < 4)
        return std::nullopt;
    xcb_window_t w;
    std::memcpy(&w, xcb_get_property_value(r.p), sizeof w);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    return w;
}

void X11ForegroundProbe::drain(xcb_connection_t* c) {
    // Events read along with earlier replies wait in xcb's queue; then one read of the socket
    // takes what has come since. Only a read that brought something is followed by another,
    // for what did not fit in xcb's buffer.
    while (xcb_generic_event_t* e = xcb_poll_for_queued_event(c)) {
        on_event(e);
        std::free(e);
    }
    while (xcb_generic_event_t* e = xcb_poll_for_event(c)) {
        do {
            on_event(e);
            std::free(e);
        } while ((e = xcb_poll_for_queued_event(c)));
    }
}

void X11ForegroundProbe::on_event(const xcb_generic_event_t* e) {
    const std::uint8_t type = e->response_type & 0x7F;
    if (type == XCB_PROPERTY_NOTIFY) {
        const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
        if (p->window == root_) {
            if (p->atom == net_active_window_) front_.known = false;
        } else if (p->window == facts_.window) {
            if (p->atom == net_wm_name_ || p->atom == XCB_ATOM_WM_NAME)
                facts_.title_known = false;
            else if (p->atom == net_wm_pid_)
                facts_.claim_known = false;
        }
    } else if (type == XCB_DESTROY_NOTIFY) {
        const auto* d = reinterpret_cast<const xcb_destroy_notify_event_t*>(e);
        // Nothing it said holds now; while it is still named in front, it is asked about
        // every time, as the server answers for a window that is gone.
        if (d->window == facts_.window) facts_.reset(d->window);
    } else if (alarms_ && type == sync_first_event_ + XCB_SYNC_ALARM_NOTIFY) {
        const auto* a = reinterpret_cast<const xcb_sync_alarm_notify_event_t*>(e);
        if (a->alarm == rise_alarm_) {
            idle_.known = false;
            idle_.rearm_rise = true;
        } else if (a->alarm == fall_alarm_) {
            idle_.known = false;
            idle_.rearm_fall = true;
        }
    }
    // Errors of requests whose outcome does not matter (no events wanted from a window that
    // is gone) and all other events are dropped.
}

std::uint32_t X11ForegroundProbe::owner_pid() const {
    // X-Resource names the client by the id's client bits alone: for a window that is gone
    // it names whichever client now holds them, often another program, so a window the
    // server does not know has no owner.
    if (!facts_.exists) return 0;
    if (facts_.res_known && facts_.res_pid != 0) return facts_.res_pid;
    return facts_.claim_known ? facts_.claimed_pid : 0;
}

void X11ForegroundProbe::follow(xcb_connection_t* c, xcb_window_t window) {
    if (facts_.window == window) return;
    if (facts_.watched) unwatch(c, facts_.window);
    facts_.reset(window);
}

ProbeReadings X11ForegroundProbe::read_foreground() {
    ProbeReadings out;
    std::lock_guard lock(mu_);
    xcb_connection_t* c = connection();
    if (!c) return out;
    if (window_events_ || alarms_) drain(c);
    // Without its events nothing is kept of a window from one snapshot to the next.
    if (!facts_.watched) facts_.reset(facts_.window);
    if (!root_watched_) front_.known = false;

    // The window in front rarely changes from one second to the next: whatever is not known
    // of it is asked for together with the idle time and the active window, so that one
    // round trip answers all; only after a change of window does a second one follow.
    Questions q;
    ask_idle(c, q);
    if (!front_.known && net_active_window_ != XCB_ATOM_NONE) {
        q.active = true;
        q.active_cookie = xcb_get_property(c, 0, root_, net_active_window_, XCB_ATOM_WINDOW, 0, 1);
    }
    const xcb_window_t guess = front_.known ? front_.window : facts_.window;
    if (guess != XCB_WINDOW_NONE) ask_window(c, guess, q.window);
    out.ticks = take_idle(c, q);
    if (!front_.known) {
        const auto active = q.active ? take_active(c, q.active_cookie) : std::nullopt;
        front_.window = active.value_or(XCB_WINDOW_NONE);
        front_.known = root_watched_;
    }
    if (front_.window == XCB_WINDOW_NONE) {
        forget(c, q.window);
        return out;
    }
    if (front_.window != guess) {
        forget(c, q.window);
        follow(c, front_.window);
        q.window = {};
        ask_window(c, front_.window, q.window);
    }
    take_window(c, q.window);

    out.window = front_.window;
    out.title = facts_.title;
    out.pid = owner_pid();
    // The server's pid is the client's own, and a process's X connection closes when it
    // runs another program, its windows with it: while the window lives, so does the name.
    // A claimed pid may name any process, so its name is looked up every time.
    if (facts_.watched && out.pid != 0 && out.pid == facts_.res_pid) {
        if (!facts_.image_name) facts_.image_name = process_image_name(facts_.res_pid);
        out.named = true;
        out.image_name = facts_.image_name;
    }
    return out;
}

std::optional<InputTicks> X11ForegroundProbe::input_ticks() {
    xcb_connection_t* c = connection();
    if (!c || !has_screensaver_) return std::nullopt;
    return take_saver(c, xcb_screensaver_query_info(c, root_));
}

std::optional<WindowRef> X11ForegroundProbe::foreground_window() {
    xcb_connection_t* c = connection();
    if (!c || net_active_window_ == XCB_ATOM_NONE) return std::nullopt;
    return take_active(c, xcb_get_property(c, 0, root_, net_active_window_, XCB_ATOM_WINDOW, 0, 1));
}

void X11ForegroundProbe::window_title(WindowRef window, std::string& out) {
    xcb_connection_t* c = connection();
    if (!c) return;
    WindowQuestions q;
    ask_facts(c, window, true, false, false, q);
    take_title(c, q, out);
}

std::uint32_t X11ForegroundProbe::window_pid(WindowRef window) {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    // The names are asked for too: only their answer tells whether the window still exists.
    WindowQuestions q;
    ask_facts(c, window, true, has_res_, true, q);
    std::string title;
    const bool exists = take_title(c, q, title);
    const std::uint32_t res_pid = q.res ? take_res_pid(c, q) : 0;
    const std::uint32_t claimed = take_claimed_pid(c, q);
    if (!exists) return 0;
    return res_pid != 0 ? res_pid : claimed;
}

}  // namespace corvexa::platform::linux_desktop
