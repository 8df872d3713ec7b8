/*
 * Looks at the X server from outside the program under test, the way a window manager or panel
 * would, through one xcb connection opened in the constructor and closed in the destructor.
 * Queries intern their atom names on each call and read window properties through read_u32s, which
 * keeps only 32-bit-format data. Every reply is released with std::free once its fields are copied
 * out. The created_ map is filled only by size_when_created, which drains the event queue, and it
 * sees CreateNotify events only after watch_created_windows has selected them on the root.
 */
#include "x11_probe.h"

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace corvexa::itest {

// Example: width 300, height 200, x 10, y 20 gives "300x200 at (10, 20)".
std::string to_string(const Rect& r) {
    return std::to_string(r.width) + "x" + std::to_string(r.height) + " at (" +
           std::to_string(r.x) + ", " + std::to_string(r.y) + ")";
}

X11Probe::X11Probe() {
    // A null display name makes xcb use the DISPLAY environment variable.
    c_ = xcb_connect(nullptr, nullptr);
    // xcb_connect returns a connection object even on failure, so the error has to be read with
    // xcb_connection_has_error.
    if (xcb_connection_has_error(c_)) throw std::runtime_error("no X display");
    // Takes the first screen in the setup. screen_ points into setup data owned by the connection,
    // so it is valid only while c_ is open.
    screen_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data;
}

X11Probe::~X11Probe() {
    xcb_disconnect(c_);
}

xcb_atom_t X11Probe::atom(const char* name) {
    // only_if_exists is 0, so an unknown name is interned rather than returning NONE. Each call
    // costs one round trip.
    auto cookie = xcb_intern_atom(c_, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(c_, cookie, nullptr);
    xcb_atom_t a = r ? r->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(r);
    return a;
}

namespace {

// Reads the property without deleting it, asking for at most 4096 four-byte units. A type
// mismatch, a missing property or an 8- or 16-bit format all give an empty vector.
std::vector<std::uint32_t> read_u32s(xcb_connection_t* c, xcb_window_t w, xcb_atom_t prop,
                                     xcb_atom_t type) {
    std::vector<std::uint32_t> out;
    auto cookie = xcb_get_property(c, 0, w, prop, type, 0, 4096);
    if (auto* r = xcb_get_property_reply(c, cookie, nullptr)) {
        if (r->format == 32) {
            auto* data = static_cast<std::uint32_t*>(xcb_get_property_value(r));
            // The value length is in bytes, so a one-desktop _NET_WORKAREA of 16 bytes yields 4
            // values.
            out.assign(data, data + xcb_get_property_value_length(r) / 4);
        }
        std::free(r);
    }
    return out;
}

}  // namespace

std::optional<std::uint32_t> X11Probe::cardinal(xcb_window_t w, const char* prop) {
    auto v = read_u32s(c_, w, atom(prop), XCB_ATOM_CARDINAL);
    if (v.empty()) return std::nullopt;
    return v[0];
}

// The first managed window whose _NET_WM_PID equals pid wins. Windows without that property
// compare nullopt to pid, which is false, so they are skipped. Each window costs two round trips.
std::optional<xcb_window_t> X11Probe::client_window_of(std::uint32_t pid) {
    for (std::uint32_t w : read_u32s(c_, screen_->root, atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW))
        if (cardinal(w, "_NET_WM_PID") == pid) return w;
    return std::nullopt;
}

// get_geometry's x and y are relative to the parent, which may be a window-manager frame. The
// origin is therefore translated into root coordinates instead. If the translation fails, x and y
// stay 0.
std::optional<Rect> X11Probe::geometry(xcb_window_t w) {
    auto g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    if (!g) return std::nullopt;
    auto t = xcb_translate_coordinates_reply(
        c_, xcb_translate_coordinates(c_, w, screen_->root, 0, 0), nullptr);
    Rect r;
    r.width = g->width;
    r.height = g->height;
    if (t) {
        r.x = t->dst_x;
        r.y = t->dst_y;
    }
    std::free(g);
    std::free(t);
    return r;
}

bool X11Probe::viewable(xcb_window_t w) {
    auto a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, w), nullptr);
    if (!a) return false;
    // VIEWABLE requires the window and all its ancestors to be mapped. A window that is gone reads
    // as false.
    bool v = a->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(a);
    return v;
}

// Looks only at direct children of the root that bypass the window manager (override-redirect) and
// are viewable. A window without _NET_WM_PID never matches.
bool X11Probe::popup_shown_by(std::uint32_t pid) {
    auto tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, screen_->root), nullptr);
    if (!tree) return false;
    const xcb_window_t* children = xcb_query_tree_children(tree);
    const int n = xcb_query_tree_children_length(tree);
    bool found = false;
    for (int i = 0; i < n && !found; ++i) {
        auto a = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]),
                                                 nullptr);
        if (!a) continue;
        const bool shown = a->override_redirect && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        found = shown && cardinal(children[i], "_NET_WM_PID") == pid;
    }
    std::free(tree);
    return found;
}

xcb_window_t X11Probe::active_window() {
    auto v = read_u32s(c_, screen_->root, atom("_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    // Gives XCB_WINDOW_NONE when the window manager does not set the property.
    return v.empty() ? static_cast<xcb_window_t>(XCB_WINDOW_NONE) : v[0];
}

std::optional<Rect> X11Probe::work_area() {
    auto v = read_u32s(c_, screen_->root, atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL);
    // _NET_WORKAREA holds x, y, width, height for each desktop, so the first four values belong to
    // desktop 0.
    if (v.size() < 4) return std::nullopt;
    return Rect{static_cast<std::int32_t>(v[0]), static_cast<std::int32_t>(v[1]), v[2], v[3]};
}

std::string X11Probe::title(xcb_window_t w) {
    std::string out;
    // Only a UTF8_STRING _NET_WM_NAME is read, with no WM_NAME fallback, and titles beyond 4096
    // bytes are cut.
    auto cookie = xcb_get_property(c_, 0, w, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 0, 1024);
    if (auto* r = xcb_get_property_reply(c_, cookie, nullptr)) {
        if (r->format == 8)
            out.assign(static_cast<const char*>(xcb_get_property_value(r)),
                       static_cast<std::size_t>(xcb_get_property_value_length(r)));
        std::free(r);
    }
    return out;
}

std::vector<std::string> X11Probe::atom_names(xcb_window_t w, const char* prop) {
    std::vector<std::string> out;
    for (std::uint32_t a : read_u32s(c_, w, atom(prop), XCB_ATOM_ATOM)) {
        auto* r = xcb_get_atom_name_reply(c_, xcb_get_atom_name(c_, a), nullptr);
        // Atoms whose name lookup fails are dropped, so the result can be shorter than the
        // property.
        if (!r) continue;
        out.emplace_back(xcb_get_atom_name_name(r),
                         static_cast<std::size_t>(xcb_get_atom_name_name_length(r)));
        std::free(r);
    }
    return out;
}

std::vector<std::uint32_t> X11Probe::cardinals(xcb_window_t w, const char* prop) {
    return read_u32s(c_, w, atom(prop), XCB_ATOM_CARDINAL);
}

std::uint8_t X11Probe::depth(xcb_window_t w) {
    auto g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, w), nullptr);
    // 0 when the window no longer exists.
    if (!g) return 0;
    const std::uint8_t d = g->depth;
    std::free(g);
    return d;
}

void X11Probe::watch_created_windows() {
    const std::uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    // SubstructureNotify on the root reports windows created as children of the root only. Windows
    // made before this call are never recorded.
    xcb_change_window_attributes(c_, screen_->root, XCB_CW_EVENT_MASK, mask);
    xcb_flush(c_);
}

std::optional<Rect> X11Probe::size_when_created(xcb_window_t w) {
    // Drains every queued event without blocking and discards all but CreateNotify. A later
    // creation with the same id overwrites the earlier entry.
    while (auto* ev = xcb_poll_for_event(c_)) {
        // 0x7f strips the bit that marks events sent by another client.
        if ((ev->response_type & 0x7f) == XCB_CREATE_NOTIFY) {
            auto* e = reinterpret_cast<xcb_create_notify_event_t*>(ev);
            created_[e->window] = Rect{e->x, e->y, e->width, e->height};
        }
        std::free(ev);
    }
    auto it = created_.find(w);
    if (it == created_.end()) return std::nullopt;
    return it->second;
}

xcb_window_t X11Probe::create_bottom_dock(std::uint32_t height) {
    const xcb_window_t w = xcb_generate_id(c_);
    const std::uint32_t values[] = {screen_->black_pixel};
    // The bar spans the full width with its top at screen height minus height. For example, 1080
    // and 40 give y 1040.
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, w, screen_->root, 0,
                      static_cast<std::int16_t>(screen_->height_in_pixels - height),
                      screen_->width_in_pixels, static_cast<std::uint16_t>(height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen_->root_visual, XCB_CW_BACK_PIXEL,
                      values);
    const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &dock);
    // Order is left, right, top, bottom: only the bottom edge reserves height pixels.
    const std::uint32_t strut[4] = {0, 0, 0, height};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT"), XCB_ATOM_CARDINAL, 32,
                        4, strut);
    // The last pair is bottom_start_x and bottom_end_x, so the reserved bottom strip covers x from
    // 0 to width minus 1.
    const std::uint32_t partial[12] = {0, 0, 0, height, 0, 0,
                                       0, 0, 0, 0,      0, screen_->width_in_pixels - 1u};
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, atom("_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, partial);
    const char* name = "harness dock";
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, w, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        static_cast<std::uint32_t>(std::strlen(name)), name);
    // Mapping after the properties are set lets the window manager see the dock type and struts
    // when it manages the window. Errors from these requests are not waited for.
    xcb_map_window(c_, w);
    xcb_flush(c_);
    return w;
}

void X11Probe::request_close(xcb_window_t w) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = w;
    ev.type = atom("_NET_CLOSE_WINDOW");
    ev.data.data32[0] = XCB_CURRENT_TIME;
    ev.data.data32[1] = 2;  // from a pager or panel
    // A client message has to reach the root with the substructure masks for the window manager to
    // receive it.
    xcb_send_event(c_, 0, screen_->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
    xcb_flush(c_);
}

}  // namespace corvexa::itest
