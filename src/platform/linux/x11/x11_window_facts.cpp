#include "platform/linux/x11/x11_window_facts.h"

#include <cstring>
#include <string_view>

#include "platform/foreground_window.h"

namespace corvexa::platform::linux_desktop {

namespace {

// Long enough for any title that the cut keeps: 511 UTF-16 units take at most 2044 bytes of
// UTF-8 (and invalid bytes fewer), so a longer title is not even fetched.
constexpr std::uint32_t kTitleFetchLongs = 512;

// On the window in front: its properties change (names, claimed pid), it is destroyed.
constexpr std::uint32_t kFrontEvents =
    XCB_EVENT_MASK_PROPERTY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;

// Selects none of our events on a window any more; a window already gone answers with an
// error on the event queue, which the next drain drops.
void unwatch(xcb_connection_t* c, xcb_window_t window) {
    const std::uint32_t none = 0;
    xcb_change_window_attributes(c, window, XCB_CW_EVENT_MASK, &none);
}

}  // namespace

void X11WindowFacts::ask(const X11Connection& x, xcb_window_t window, bool watch,
                         Questions& q) const {
    q.window = window;
    if (watch && !watched_) {
        // Selected before anything is read: a change after the reads then has its event.
        q.watch = true;
        q.watch_cookie =
            xcb_change_window_attributes_checked(x.c(), window, XCB_CW_EVENT_MASK, &kFrontEvents);
    }
    const bool claim_matters = !(res_known_ && res_pid_ != 0);
    ask_facts(x, window, !title_known_, x.has_res && !res_known_, claim_matters && !claim_known_,
              q);
}

void X11WindowFacts::ask_facts(const X11Connection& x, xcb_window_t window, bool names, bool res,
                               bool claim, Questions& q) {
    xcb_connection_t* c = x.c();
    q.window = window;
    if (names) {
        // Both names at once; the old one is only read when the new one is missing.
        q.names = true;
        q.net_name =
            xcb_get_property(c, 0, window, x.net_wm_name, x.utf8_string, 0, kTitleFetchLongs);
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
        q.claimed_pid = xcb_get_property(c, 0, window, x.net_wm_pid, XCB_ATOM_CARDINAL, 0, 1);
    }
}

void X11WindowFacts::forget(const X11Connection& x, const Questions& q) {
    xcb_connection_t* c = x.c();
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

bool X11WindowFacts::take_title(const X11Connection& x, const Questions& q, std::string& out) {
    xcb_connection_t* c = x.c();
    xcb_generic_error_t* err = nullptr;
    Reply net(xcb_get_property_reply(c, q.net_name, &err));
    const bool exists = !(err && err->error_code == XCB_WINDOW);
    std::free(err);
    Reply old(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.old_name));
    auto bytes = [](const xcb_get_property_reply_t* r) {
        return std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                static_cast<std::size_t>(xcb_get_property_value_length(r)));
    };
    if (x.net_wm_name != XCB_ATOM_NONE && net && net->type == x.utf8_string && net->format == 8)
        append_window_title(out, bytes(net.p), TitleEncoding::Utf8);
    else if (old && old->type != XCB_ATOM_NONE && old->format == 8)
        append_window_title(out, bytes(old.p), TitleEncoding::Latin1);
    return exists;
}

std::uint32_t X11WindowFacts::take_res_pid(const X11Connection& x, const Questions& q) {
    Reply r(take_reply<xcb_res_query_client_ids_reply_t>(x.c(), xcb_res_query_client_ids_reply,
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

std::uint32_t X11WindowFacts::take_claimed_pid(const X11Connection& x, const Questions& q) {
    Reply prop(take_reply<xcb_get_property_reply_t>(x.c(), xcb_get_property_reply, q.claimed_pid));
    std::uint32_t pid = 0;
    if (x.net_wm_pid != XCB_ATOM_NONE && prop && prop->type == XCB_ATOM_CARDINAL &&
        prop->format == 32 && xcb_get_property_value_length(prop.p) >= 4)
        std::memcpy(&pid, xcb_get_property_value(prop.p), sizeof pid);
    return pid;
}

void X11WindowFacts::take(const X11Connection& x, const Questions& q) {
    if (q.names) {
        title_.clear();
        exists_ = take_title(x, q, title_);
        title_known_ = true;
    }
    if (q.res) {
        res_pid_ = take_res_pid(x, q);
        res_known_ = true;
    }
    if (q.claim) {
        claimed_pid_ = take_claimed_pid(x, q);
        claim_known_ = true;
    }
    // Checked after the replies of the later requests are in, so that this costs no round
    // trip of its own. A window gone before it was watched is asked about every time.
    if (q.watch) {
        xcb_generic_error_t* err = xcb_request_check(x.c(), q.watch_cookie);
        watched_ = err == nullptr;
        std::free(err);
    }
}

void X11WindowFacts::on_property(const X11Connection& x, xcb_window_t window, xcb_atom_t atom) {
    if (window != window_) return;
    if (atom == x.net_wm_name || atom == XCB_ATOM_WM_NAME)
        title_known_ = false;
    else if (atom == x.net_wm_pid)
        claim_known_ = false;
}

void X11WindowFacts::on_destroy(xcb_window_t window) {
    // Nothing it said holds now; while it is still named in front, it is asked about every
    // time, as the server answers for a window that is gone.
    if (window == window_) reset(window);
}

std::uint32_t X11WindowFacts::owner_pid() const {
    // X-Resource names the client by the id's client bits alone: for a window that is gone
    // it names whichever client now holds them, often another program, so a window the
    // server does not know has no owner.
    if (!exists_) return 0;
    if (res_known_ && res_pid_ != 0) return res_pid_;
    return claim_known_ ? claimed_pid_ : 0;
}

void X11WindowFacts::follow(const X11Connection& x, xcb_window_t window) {
    if (window_ == window) return;
    if (watched_) unwatch(x.c(), window_);
    reset(window);
}

}  // namespace corvexa::platform::linux_desktop
