#pragma once
// What the X11 probe keeps of the window last found in front: its title, its client's pid
// from X-Resource and its own _NET_WM_PID claim, each kept until the window's property
// change or destruction event says otherwise, and only while our events are selected on it.
#include <xcb/res.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>

#include "platform/linux/x11/x11_connection.h"

namespace corvexa::platform::linux_desktop {

class X11WindowFacts {
  public:
    // Requests sent, replies not yet read (xcb's cookies).
    struct Questions {
        bool watch = false, names = false, res = false, claim = false;  // what was asked
        xcb_window_t window = XCB_WINDOW_NONE;
        xcb_void_cookie_t watch_cookie{};
        xcb_get_property_cookie_t net_name{}, old_name{}, claimed_pid{};
        xcb_res_query_client_ids_cookie_t client_ids{};
    };

    // Asks what is not known of `window`; with `watch`, first selects our events on it if
    // they are not yet.
    void ask(const X11Connection& x, xcb_window_t window, bool watch, Questions& q) const;
    // Reads the answers of ask() into what is kept.
    void take(const X11Connection& x, const Questions& q);
    // Drops the answers of questions whose window turned out not to be in front.
    static void forget(const X11Connection& x, const Questions& q);

    // The same questions for any window, asked and answered by the caller.
    static void ask_facts(const X11Connection& x, xcb_window_t window, bool names, bool res,
                          bool claim, Questions& q);
    // Appends the title; false when the server does not know the window.
    static bool take_title(const X11Connection& x, const Questions& q, std::string& out);
    static std::uint32_t take_res_pid(const X11Connection& x, const Questions& q);
    static std::uint32_t take_claimed_pid(const X11Connection& x, const Questions& q);

    // The events on the followed window.
    void on_property(const X11Connection& x, xcb_window_t window, xcb_atom_t atom);
    void on_destroy(xcb_window_t window);

    // Makes `window` the one whose facts are kept, dropping the previous one's.
    void follow(const X11Connection& x, xcb_window_t window);
    // Without its events nothing is kept from one snapshot to the next.
    void forget_unless_watched() {
        if (!watched_) reset(window_);
    }

    xcb_window_t window() const { return window_; }
    bool watched() const { return watched_; }
    const std::string& title() const { return title_; }
    std::uint32_t res_pid() const { return res_pid_; }
    // The pid the server gives, else the window's claim; 0 for a window the server does not
    // know.
    std::uint32_t owner_pid() const;
    // The image name found for res_pid(), looked up once.
    template <class Lookup>
    const std::optional<std::string>& image_name(Lookup lookup) {
        if (!image_name_) image_name_ = lookup(res_pid_);
        return image_name_;
    }

  private:
    // Nothing known of `w` any more.
    void reset(xcb_window_t w) {
        *this = X11WindowFacts{};
        window_ = w;
    }

    // The window last found in front (asked about before it is confirmed next time).
    xcb_window_t window_ = XCB_WINDOW_NONE;
    // Our events are selected on it and it was alive then; without this nothing below is
    // kept from one snapshot to the next.
    bool watched_ = false;
    bool title_known_ = false;
    std::string title_;
    bool exists_ = true;  // false once the server has answered that it knows no such window
    bool res_known_ = false;
    std::uint32_t res_pid_ = 0;
    bool claim_known_ = false;
    std::uint32_t claimed_pid_ = 0;
    std::optional<std::string> image_name_;
};

}  // namespace corvexa::platform::linux_desktop
