// media_control on the harness's X server: a client of its own grabs the media keys on the
// root window and sees each action's key pressed and released.
#include <X11/XF86keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "desktop_commands.h"

namespace corvexa::itest {
namespace {

class KeyWatcher {
  public:
    KeyWatcher() {
        conn_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(conn_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        symbols_ = xcb_key_symbols_alloc(conn_);
    }
    ~KeyWatcher() {
        if (symbols_) xcb_key_symbols_free(symbols_);
        xcb_disconnect(conn_);
    }
    bool ok() const { return !xcb_connection_has_error(conn_) && symbols_; }

    // Grabs the key of `keysym` (with any modifiers); its keycode, or 0 when none is bound.
    xcb_keycode_t grab(xcb_keysym_t keysym) {
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        if (!code) return 0;
        auto cookie = xcb_grab_key_checked(conn_, 1, root_, XCB_MOD_MASK_ANY, code,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (auto* err = xcb_request_check(conn_, cookie)) {
            std::free(err);
            return 0;
        }
        return code;
    }

    // The next key event within `limit`: its type (press or release) and keycode.
    std::pair<int, xcb_keycode_t> next_key(std::chrono::milliseconds limit) {
        auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(xcb_poll_for_event(conn_),
                                                                          &std::free);
            if (!ev) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            int type = ev->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
                return {type, reinterpret_cast<xcb_key_press_event_t*>(ev.get())->detail};
        }
        return {0, 0};
    }

  private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
};

TEST(MediaKeys, EachActionIsSeenAsItsKeyPressedAndReleased) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the harness's X server";
    KeyWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    struct Case {
        const char* action;
        xcb_keysym_t keysym;
    } cases[] = {
        {"next", XF86XK_AudioNext},
        {"prev", XF86XK_AudioPrev},
        {"stop", XF86XK_AudioStop},
        {"toggle", XF86XK_AudioPlay},
        {"play_pause", XF86XK_AudioPlay},
        {"mute", XF86XK_AudioMute},
        {"volume_up", XF86XK_AudioRaiseVolume},
        {"volume_down", XF86XK_AudioLowerVolume},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action);
        xcb_keycode_t code = watcher.grab(c.keysym);
        ASSERT_NE(code, 0) << "the X server binds no key to the keysym";
        auto r = call_command("media_control", std::string(R"({"action": ")") + c.action + "\"}");
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(*r, "true");
        auto press = watcher.next_key(std::chrono::seconds(3));
        EXPECT_EQ(press.first, XCB_KEY_PRESS);
        EXPECT_EQ(press.second, code);
        auto release = watcher.next_key(std::chrono::seconds(3));
        EXPECT_EQ(release.first, XCB_KEY_RELEASE);
        EXPECT_EQ(release.second, code);
    }
}

TEST(MediaKeys, AnUnknownActionPressesNothing) {
    KeyWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    ASSERT_NE(watcher.grab(XF86XK_AudioNext), 0);
    auto r = call_command("media_control", R"({"action": "Next"})");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Unknown media action: Next");
    EXPECT_EQ(watcher.next_key(std::chrono::milliseconds(300)).first, 0);
}

}  // namespace
}  // namespace corvexa::itest
