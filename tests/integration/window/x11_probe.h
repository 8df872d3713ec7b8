#pragma once
// The harness's X server seen from outside the program, as a window manager or a panel sees
// it: client windows, their geometry and state, the work area, a docked bar with a strut.
#include <xcb/xcb.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace corvexa::itest {

struct Rect {
    std::int32_t x = 0, y = 0;
    std::uint32_t width = 0, height = 0;
    bool operator==(const Rect&) const = default;
};
std::string to_string(const Rect& r);

class X11Probe {
  public:
    X11Probe();
    ~X11Probe();
    X11Probe(const X11Probe&) = delete;
    X11Probe& operator=(const X11Probe&) = delete;

    // The managed client window of process `pid`, if the window manager lists one.
    std::optional<xcb_window_t> client_window_of(std::uint32_t pid);
    // The window's rectangle in root coordinates.
    std::optional<Rect> geometry(xcb_window_t w);
    bool viewable(xcb_window_t w);
    // Whether process `pid` shows a window that the window manager does not manage, such as
    // an open menu.
    bool popup_shown_by(std::uint32_t pid);
    xcb_window_t active_window();
    // The first desktop's work area from _NET_WORKAREA.
    std::optional<Rect> work_area();

    // What the window says of itself and what the window manager made of it.
    std::string title(xcb_window_t w);  // _NET_WM_NAME
    // The names in an ATOM list property, such as _NET_WM_STATE.
    std::vector<std::string> atom_names(xcb_window_t w, const char* prop);
    std::vector<std::uint32_t> cardinals(xcb_window_t w, const char* prop);
    std::uint8_t depth(xcb_window_t w);  // 32: a visual with an alpha channel

    // From now on, notes the size each new top-level window is created with.
    void watch_created_windows();
    std::optional<Rect> size_when_created(xcb_window_t w);

    // A bar of `height` pixels across the bottom of the screen, typed as a dock and reserving
    // its strip with a strut, as a panel does.
    xcb_window_t create_bottom_dock(std::uint32_t height);
    // Asks the window manager to close `w` (what a title-bar close button or Alt+F4 does).
    void request_close(xcb_window_t w);

    std::uint32_t screen_width() const { return screen_->width_in_pixels; }
    std::uint32_t screen_height() const { return screen_->height_in_pixels; }

  private:
    xcb_atom_t atom(const char* name);
    std::optional<std::uint32_t> cardinal(xcb_window_t w, const char* prop);

    xcb_connection_t* c_ = nullptr;
    xcb_screen_t* screen_ = nullptr;
    std::map<xcb_window_t, Rect> created_;
};

}  // namespace corvexa::itest
