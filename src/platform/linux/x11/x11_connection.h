#pragma once
// The X11 probe's own connection: the root window, the atoms it asks about, and which
// extensions the server offers. Opened once and shared by every thread (xcb is thread-safe).
#include <xcb/sync.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace corvexa::platform::linux_desktop {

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

// The replies are read with an error slot, so that a window gone meanwhile leaves nothing
// queued on the connection.
template <class T, class Cookie, class Fn>
T* take_reply(xcb_connection_t* c, Fn fn, Cookie cookie) {
    xcb_generic_error_t* err = nullptr;
    T* r = fn(c, cookie, &err);
    std::free(err);
    return r;
}

class X11Connection {
  public:
    X11Connection() = default;
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    // Connects to the default display, asking everything up front so that the answers take
    // a few round trips instead of a dozen. `watch_root` selects property events on the root
    // (they say when the active window changes); `want_sync` looks for SYNC's IDLETIME.
    void open(bool watch_root, bool want_sync);

    // The connection, or null when there is no usable display (any more). A snapshot takes
    // it once and goes on with it: a connection that fails meanwhile makes its calls no-ops.
    xcb_connection_t* usable() const { return c_ && !xcb_connection_has_error(c_) ? c_ : nullptr; }
    // The connection as opened (null when it could not be); for the parts of a snapshot
    // that began with usable().
    xcb_connection_t* c() const { return c_; }

    xcb_window_t root = 0;
    xcb_atom_t net_active_window = 0;
    xcb_atom_t net_wm_name = 0;
    xcb_atom_t utf8_string = 0;
    xcb_atom_t net_wm_pid = 0;
    bool has_screensaver = false;
    bool has_res = false;       // X-Resource 1.2: the client's pid
    bool root_watched = false;  // our property events are selected on the root
    // SYNC's IDLETIME system counter (0: none, or SYNC not wanted) and the extension's first
    // event number.
    xcb_sync_counter_t idletime = 0;
    std::uint8_t sync_first_event = 0;

  private:
    xcb_connection_t* c_ = nullptr;
};

}  // namespace corvexa::platform::linux_desktop
