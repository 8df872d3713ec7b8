#include "platform/linux/x11_foreground.h"

#include <xcb/res.h>
#include <xcb/screensaver.h>

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/process_image_name.h"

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

std::optional<InputTicks> X11ForegroundProbe::input_ticks() {
    xcb_connection_t* c = connection();
    if (!c || !has_screensaver_) return std::nullopt;
    Reply r(xcb_screensaver_query_info_reply(c, xcb_screensaver_query_info(c, root_), nullptr));
    if (!r) return std::nullopt;
    // The server already gives the difference; "now" is that, the last input 0.
    return InputTicks{r->ms_since_user_input, 0};
}

std::optional<WindowRef> X11ForegroundProbe::foreground_window() {
    xcb_connection_t* c = connection();
    if (!c || net_active_window_ == XCB_ATOM_NONE) return std::nullopt;
    Reply r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root_, net_active_window_, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 ||
        xcb_get_property_value_length(r.p) < 4)
        return std::nullopt;
    xcb_window_t w;
    std::memcpy(&w, xcb_get_property_value(r.p), sizeof w);
    if (w == XCB_WINDOW_NONE) return std::nullopt;
    return w;
}

void X11ForegroundProbe::window_title(WindowRef window, std::string& out) {
    xcb_connection_t* c = connection();
    if (!c) return;
    // Both names at once; the old one is only read when the new one is missing.
    auto net_cookie =
        xcb_get_property(c, 0, window, net_wm_name_, utf8_string_, 0, kTitleFetchLongs);
    auto old_cookie = xcb_get_property(c, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                       kTitleFetchLongs);
    Reply net(xcb_get_property_reply(c, net_cookie, nullptr));
    Reply old(xcb_get_property_reply(c, old_cookie, nullptr));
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

std::uint32_t X11ForegroundProbe::window_pid(WindowRef window) {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    // The server knows which client made the window; the window's own _NET_WM_PID is only
    // its claim (and wrong for sandboxed and remote clients), so it is the fallback.
    xcb_res_query_client_ids_cookie_t res_cookie{};
    if (has_res_) {
        xcb_res_client_id_spec_t client_spec{window, XCB_RES_CLIENT_ID_MASK_LOCAL_CLIENT_PID};
        res_cookie = xcb_res_query_client_ids(c, 1, &client_spec);
    }
    auto prop_cookie = xcb_get_property(c, 0, window, net_wm_pid_, XCB_ATOM_CARDINAL, 0, 1);
    std::uint32_t pid = 0;
    if (has_res_) {
        Reply r(xcb_res_query_client_ids_reply(c, res_cookie, nullptr));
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
    Reply prop(xcb_get_property_reply(c, prop_cookie, nullptr));
    if (pid == 0 && net_wm_pid_ != XCB_ATOM_NONE && prop && prop->type == XCB_ATOM_CARDINAL &&
        prop->format == 32 && xcb_get_property_value_length(prop.p) >= 4)
        std::memcpy(&pid, xcb_get_property_value(prop.p), sizeof pid);
    return pid;
}

std::optional<std::string> X11ForegroundProbe::process_image_name(std::uint32_t pid) {
    return platform::process_image_name(pid);
}

}  // namespace corvexa::platform::linux_desktop
