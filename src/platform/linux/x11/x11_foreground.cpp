#include "platform/linux/x11/x11_foreground.h"

#include <cstring>
#include <mutex>

#include "platform/linux/x11/x11_connection.h"
#include "platform/linux/x11/x11_idle.h"
#include "platform/linux/x11/x11_window_facts.h"

namespace corvexa::platform::linux_desktop {

namespace {

std::optional<WindowRef> take_active(const X11Connection& x, xcb_get_property_cookie_t cookie) {
    Reply r(take_reply<xcb_get_property_reply_t>(x.c(), xcb_get_property_reply, cookie));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 ||
        xcb_get_property_value_length(r.p) < 4)
        return std::nullopt;
    xcb_window_t w;
    std::memcpy(&w, xcb_get_property_value(r.p), sizeof w);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    return w;
}

xcb_get_property_cookie_t ask_active(const X11Connection& x) {
    return xcb_get_property(x.c(), 0, x.root, x.net_active_window, XCB_ATOM_WINDOW, 0, 1);
}

}  // namespace

struct X11ForegroundProbe::Private {
    explicit Private(Options options)
        : window_events(options.window_events),
          want_alarms(options.idle_alarms),
          idle(std::move(options.clock)) {}

    // The connection, or null when there is no usable display.
    xcb_connection_t* connection() {
        std::call_once(once, [this] {
            x.open(window_events, want_alarms);
            idle.start(x);
        });
        return x.usable();
    }

    // Reads what the server has sent since the last snapshot and forgets what it changed.
    void drain(xcb_connection_t* c) {
        // Events read along with earlier replies wait in xcb's queue; then one read of the
        // socket takes what has come since. Only a read that brought something is followed by
        // another, for what did not fit in xcb's buffer.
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

    void on_event(const xcb_generic_event_t* e) {
        const std::uint8_t type = e->response_type & 0x7F;
        if (type == XCB_PROPERTY_NOTIFY) {
            const auto* p = reinterpret_cast<const xcb_property_notify_event_t*>(e);
            if (p->window == x.root) {
                if (p->atom == x.net_active_window) front.known = false;
            } else {
                facts.on_property(x, p->window, p->atom);
            }
        } else if (type == XCB_DESTROY_NOTIFY) {
            facts.on_destroy(reinterpret_cast<const xcb_destroy_notify_event_t*>(e)->window);
        } else {
            idle.on_event(e, x.sync_first_event);
        }
        // Errors of requests whose outcome does not matter (no events wanted from a window
        // that is gone) and all other events are dropped.
    }

    const bool window_events;
    const bool want_alarms;
    std::once_flag once;
    X11Connection x;

    // What the events keep current; guarded by mu, which each snapshot holds throughout.
    std::mutex mu;
    X11IdleClock idle;
    struct Front {
        bool known = false;                     // read since its last change
        xcb_window_t window = XCB_WINDOW_NONE;  // none: no window in front
    } front;
    X11WindowFacts facts;
};

X11ForegroundProbe::X11ForegroundProbe() : X11ForegroundProbe(Options{}) {}

X11ForegroundProbe::X11ForegroundProbe(Options options)
    : d_(std::make_unique<Private>(std::move(options))) {}

X11ForegroundProbe::~X11ForegroundProbe() = default;

ProbeReadings X11ForegroundProbe::read_foreground() {
    ProbeReadings out;
    Private& d = *d_;
    std::lock_guard lock(d.mu);
    xcb_connection_t* c = d.connection();
    if (!c) return out;
    const X11Connection& x = d.x;
    if (d.window_events || d.idle.alarms()) d.drain(c);
    d.facts.forget_unless_watched();
    if (!x.root_watched) d.front.known = false;

    // The window in front rarely changes from one second to the next: whatever is not known
    // of it is asked for together with the idle time and the active window, so that one
    // round trip answers all; only after a change of window does a second one follow.
    X11IdleClock::Question idle_q;
    d.idle.ask(x, idle_q);
    bool active_asked = false;
    xcb_get_property_cookie_t active_cookie{};
    if (!d.front.known && x.net_active_window != XCB_ATOM_NONE) {
        active_asked = true;
        active_cookie = ask_active(x);
    }
    X11WindowFacts::Questions window_q;
    const xcb_window_t guess = d.front.known ? d.front.window : d.facts.window();
    if (guess != XCB_WINDOW_NONE) d.facts.ask(x, guess, d.window_events, window_q);
    out.ticks = d.idle.take(x, idle_q);
    if (!d.front.known) {
        const auto active = active_asked ? take_active(x, active_cookie) : std::nullopt;
        d.front.window = active.value_or(XCB_WINDOW_NONE);
        d.front.known = x.root_watched;
    }
    if (d.front.window == XCB_WINDOW_NONE) {
        X11WindowFacts::forget(x, window_q);
        return out;
    }
    if (d.front.window != guess) {
        X11WindowFacts::forget(x, window_q);
        d.facts.follow(x, d.front.window);
        window_q = {};
        d.facts.ask(x, d.front.window, d.window_events, window_q);
    }
    d.facts.take(x, window_q);

    out.window = d.front.window;
    out.title = d.facts.title();
    out.pid = d.facts.owner_pid();
    // The server's pid is the client's own, and a process's X connection closes when it
    // runs another program, its windows with it: while the window lives, so does the name.
    // A claimed pid may name any process, so its name is looked up every time.
    if (d.facts.watched() && out.pid != 0 && out.pid == d.facts.res_pid()) {
        out.named = true;
        out.image_name =
            d.facts.image_name([this](std::uint32_t pid) { return process_image_name(pid); });
    }
    return out;
}

std::optional<InputTicks> X11ForegroundProbe::input_ticks() {
    if (!d_->connection()) return std::nullopt;
    return X11IdleClock::ask_saver(d_->x);
}

std::optional<WindowRef> X11ForegroundProbe::foreground_window() {
    if (!d_->connection() || d_->x.net_active_window == XCB_ATOM_NONE) return std::nullopt;
    return take_active(d_->x, ask_active(d_->x));
}

void X11ForegroundProbe::window_title(WindowRef window, std::string& out) {
    if (!d_->connection()) return;
    X11WindowFacts::Questions q;
    X11WindowFacts::ask_facts(d_->x, window, true, false, false, q);
    X11WindowFacts::take_title(d_->x, q, out);
}

std::uint32_t X11ForegroundProbe::window_pid(WindowRef window) {
    if (!d_->connection()) return 0;
    const X11Connection& x = d_->x;
    // The names are asked for too: only their answer tells whether the window still exists.
    X11WindowFacts::Questions q;
    X11WindowFacts::ask_facts(x, window, true, x.has_res, true, q);
    std::string title;
    const bool exists = X11WindowFacts::take_title(x, q, title);
    const std::uint32_t res_pid = q.res ? X11WindowFacts::take_res_pid(x, q) : 0;
    const std::uint32_t claimed = X11WindowFacts::take_claimed_pid(x, q);
    if (!exists) return 0;
    return res_pid != 0 ? res_pid : claimed;
}

}  // namespace corvexa::platform::linux_desktop
