#include "platform/linux/x11_foreground.h"

#include <xcb/res.h>
#include <xcb/screensaver.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/linux/session_choice.h"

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

}  // namespace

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

    // Every question up front, then the answers: one round trip instead of seven.
    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID"};
    xcb_intern_atom_cookie_t atom_cookies[4];
    for (int i = 0; i < 4; ++i)
        atom_cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_prefetch_extension_data(c, &xcb_screensaver_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    xcb_atom_t* atoms[] = {&net_active_window_, &net_wm_name_, &utf8_string_, &net_wm_pid_};
    for (int i = 0; i < 4; ++i) {
        Reply r(xcb_intern_atom_reply(c, atom_cookies[i], nullptr));
        *atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    const auto* ss = xcb_get_extension_data(c, &xcb_screensaver_id);
    has_screensaver_ = ss && ss->present;
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    if (res && res->present) {
        // Client ids (and with them the pid) came with version 1.2.
        Reply v(xcb_res_query_version_reply(c, xcb_res_query_version(c, 1, 2), nullptr));
        has_res_ = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    conn_ = c;
}

namespace {

// The replies are read with an error slot, so that a window gone meanwhile leaves nothing
// queued on the connection.
template <class T, class Cookie, class Fn>
T* take_reply(xcb_connection_t* c, Fn fn, Cookie cookie) {
    xcb_generic_error_t* err = nullptr;
    T* r = fn(c, cookie, &err);
    std::free(err);
    return r;
}

}  // namespace

struct X11ForegroundProbe::Questions {
    xcb_screensaver_query_info_cookie_t idle{};
    xcb_get_property_cookie_t active{};
};

struct X11ForegroundProbe::WindowQuestions {
    xcb_get_property_cookie_t net_name{}, old_name{}, claimed_pid{};
    xcb_res_query_client_ids_cookie_t client_ids{};
};

X11ForegroundProbe::WindowQuestions X11ForegroundProbe::ask_about(xcb_connection_t* c,
                                                                  xcb_window_t window) {
    WindowQuestions q;
    // Both names at once; the old one is only read when the new one is missing.
    q.net_name = xcb_get_property(c, 0, window, net_wm_name_, utf8_string_, 0, kTitleFetchLongs);
    q.old_name = xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                  kTitleFetchLongs);
    // The server knows which client made the window; the window's own _NET_WM_PID is only
    // its claim (and wrong for sandboxed and remote clients), so it is the fallback.
    if (has_res_) {
        xcb_res_client_id_spec_t client_spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        q.client_ids = xcb_res_query_client_ids(c, 1, &client_spec);
    }
    q.claimed_pid = xcb_get_property(c, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1);
    return q;
}

void X11ForegroundProbe::forget(xcb_connection_t* c, const WindowQuestions& q) {
    xcb_discard_reply(c, q.net_name.sequence);
    xcb_discard_reply(c, q.old_name.sequence);
    if (has_res_) xcb_discard_reply(c, q.client_ids.sequence);
    xcb_discard_reply(c, q.claimed_pid.sequence);
}

void X11ForegroundProbe::take_title(xcb_connection_t* c, const WindowQuestions& q,
                                    std::string& out) {
    Reply net(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.net_name));
    Reply old(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.old_name));
    auto bytes = [](const xcb_get_property_reply_t* r) {
        return std::string_view(static_cast<const char*>(xcb_get_property_value(r)),
                                static_cast<std::size_t>(xcb_get_property_value_length(r)));
    };
    if (net_wm_name_ != XCB_ATOM_NONE && net && net->type == utf8_string_ && net->format == 8) {
        append_window_title(out, bytes(net.p), TitleEncoding::Utf8);
        return;
    }
    if (old && old->type != XCB_ATOM_NONE && old->format == 8)
        append_window_title(out, bytes(old.p), TitleEncoding::Latin1);
}

std::uint32_t X11ForegroundProbe::take_pid(xcb_connection_t* c, const WindowQuestions& q) {
    std::uint32_t pid = 0;
    if (has_res_) {
        Reply r(take_reply<xcb_res_query_client_ids_reply_t>(c, xcb_res_query_client_ids_reply,
                                                             q.client_ids));
        if (r) {
            for (auto it = xcb_res_query_client_ids_ids_iterator(r.p); it.rem;
                 xcb_res_client_id_value_next(&it)) {
                if ((it.data->spec.mask & XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID) &&
                    xcb_res_client_id_value_value_length(it.data) >= 1) {
                    pid = *xcb_res_client_id_value_value(it.data);
                    break;
                }
            }
        }
    }
    Reply prop(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.claimed_pid));
    if (pid == 0 && net_wm_pid_ != XCB_ATOM_NONE && prop && prop->type == XCB_ATOM_CARDINAL &&
        prop->format == 32 && xcb_get_property_value_length(prop.p) >= 4)
        std::memcpy(&pid, xcb_get_property_value(prop.p), sizeof pid);
    return pid;
}

X11ForegroundProbe::Questions X11ForegroundProbe::ask_general(xcb_connection_t* c) {
    Questions q;
    if (has_screensaver_) q.idle = xcb_screensaver_query_info(c, root_);
    if (net_active_window_ != XCB_ATOM_NONE)
        q.active = xcb_get_property(c, 0, root_, net_active_window_, XCB_ATOM_WINDOW, 0, 1);
    return q;
}

std::optional<InputTicks> X11ForegroundProbe::take_idle(xcb_connection_t* c, const Questions& q) {
    if (!has_screensaver_) return std::nullopt;
    Reply r(take_reply<xcb_screensaver_query_info_reply_t>(c, xcb_screensaver_query_info_reply,
                                                           q.idle));
    if (!r) return std::nullopt;
    // The server already gives the difference; "now" is that, the last input 0.
    return InputTicks{r->ms_since_user_input, 0};
}

std::optional<WindowRef> X11ForegroundProbe::take_active(xcb_connection_t* c, const Questions& q) {
    if (net_active_window_ == XCB_ATOM_NONE) return std::nullopt;
    Reply r(take_reply<xcb_get_property_reply_t>(c, xcb_get_property_reply, q.active));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 ||
        xcb_get_property_value_length(r.p) < 4)
        return std::nullopt;
    xcb_window_t w;
    std::memcpy(&w, xcb_get_property_value(r.p), sizeof w);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    return w;
}

ProbeReadings X11ForegroundProbe::read_foreground() {
    ProbeReadings out;
    xcb_connection_t* c = connection();
    if (!c) return out;
    // The window in front rarely changes from one second to the next: its title and owner
    // are asked for together with the idle time and the active window, so that one round
    // trip answers all; only after a change of window does a second one follow.
    const xcb_window_t guess = last_window_.load(std::memory_order_relaxed);
    const Questions general = ask_general(c);
    std::optional<WindowQuestions> guessed;
    if (guess != XCB_WINDOW_NONE) guessed = ask_about(c, guess);
    out.ticks = take_idle(c, general);
    out.window = take_active(c, general);
    if (!out.window) {
        if (guessed) forget(c, *guessed);
        last_window_.store(XCB_WINDOW_NONE, std::memory_order_relaxed);
        return out;
    }
    if (!guessed || *out.window != guess) {
        if (guessed) forget(c, *guessed);
        guessed = ask_about(c, *out.window);
        last_window_.store(*out.window, std::memory_order_relaxed);
    }
    take_title(c, *guessed, out.title);
    out.pid = take_pid(c, *guessed);
    return out;
}

std::optional<InputTicks> X11ForegroundProbe::input_ticks() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    return take_idle(c, ask_general(c));
}

std::optional<WindowRef> X11ForegroundProbe::foreground_window() {
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    return take_active(c, ask_general(c));
}

void X11ForegroundProbe::window_title(WindowRef window, std::string& out) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const WindowQuestions q = ask_about(c, window);
    take_title(c, q, out);
    if (has_res_) xcb_discard_reply(c, q.client_ids.sequence);
    xcb_discard_reply(c, q.claimed_pid.sequence);
}

std::uint32_t X11ForegroundProbe::window_pid(WindowRef window) {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    const WindowQuestions q = ask_about(c, window);
    xcb_discard_reply(c, q.net_name.sequence);
    xcb_discard_reply(c, q.old_name.sequence);
    return take_pid(c, q);
}

}  // namespace corvexa::platform::linux_desktop
