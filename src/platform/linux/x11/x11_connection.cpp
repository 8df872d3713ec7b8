#include "platform/linux/x11/x11_connection.h"

#include <xcb/res.h>
#include <xcb/screensaver.h>

#include <cstring>
#include <string_view>

namespace corvexa::platform::linux_desktop {

namespace {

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

}  // namespace

X11Connection::~X11Connection() {
    if (c_) xcb_disconnect(c_);
}

void X11Connection::open(bool watch_root, bool want_sync) {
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
    root = it.data->root;

    // Every question up front, then the answers: a few round trips instead of a dozen.
    const char* names[] = {"_NET_ACTIVE_WINDOW", "_NET_WM_NAME", "UTF8_STRING", "_NET_WM_PID"};
    xcb_intern_atom_cookie_t atom_cookies[4];
    for (int i = 0; i < 4; ++i)
        atom_cookies[i] =
            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
    xcb_prefetch_extension_data(c, &xcb_screensaver_id);
    xcb_prefetch_extension_data(c, &xcb_res_id);
    if (want_sync) xcb_prefetch_extension_data(c, &xcb_sync_id);
    xcb_void_cookie_t watch_root_cookie{};
    if (watch_root) {
        const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
        watch_root_cookie = xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask);
    }
    xcb_atom_t* atoms[] = {&net_active_window, &net_wm_name, &utf8_string, &net_wm_pid};
    for (int i = 0; i < 4; ++i) {
        Reply r(xcb_intern_atom_reply(c, atom_cookies[i], nullptr));
        *atoms[i] = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
    }
    const auto* ss = xcb_get_extension_data(c, &xcb_screensaver_id);
    has_screensaver = ss && ss->present;
    const auto* res = xcb_get_extension_data(c, &xcb_res_id);
    const bool res_present = res && res->present;
    const auto* sync = want_sync ? xcb_get_extension_data(c, &xcb_sync_id) : nullptr;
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
        has_res = v && (v->server_major > 1 || (v->server_major == 1 && v->server_minor >= 2));
    }
    if (sync_present) {
        Reply init(xcb_sync_initialize_reply(c, sync_init, nullptr));
        Reply list(xcb_sync_list_system_counters_reply(c, counters, nullptr));
        if (init && list) idletime = idletime_counter(list.p);
        sync_first_event = sync->first_event;
    }
    if (watch_root) {
        xcb_generic_error_t* err = xcb_request_check(c, watch_root_cookie);
        root_watched = err == nullptr;
        std::free(err);
    }
    c_ = c;
}

}  // namespace corvexa::platform::linux_desktop
