// media_control on the harness's X server: a client of its own grabs the media keys on the
// root window and sees each action's key pressed and released, also when the keymap had no
// key for the action's symbol.
#include <X11/XF86keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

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
        return code && grab_code(code) ? code : 0;
    }

    // Grabs the key `code` (with any modifiers); false when the server refuses.
    bool grab_code(xcb_keycode_t code) {
        auto cookie = xcb_grab_key_checked(conn_, 1, root_, XCB_MOD_MASK_ANY, code,
                                           XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (auto* err = xcb_request_check(conn_, cookie)) {
            std::free(err);
            return false;
        }
        return true;
    }

    // The keysyms of one keycode as the server maps it now.
    std::vector<xcb_keysym_t> keysyms_of(xcb_keycode_t code) {
        std::vector<xcb_keysym_t> out;
        auto* map = xcb_get_keyboard_mapping_reply(conn_, xcb_get_keyboard_mapping(conn_, code, 1),
                                                   nullptr);
        if (!map) return out;
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
        out.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
        std::free(map);
        return out;
    }

    // Replaces every keysym of `code` with none, as a keyboard without that key has it.
    void unbind(xcb_keycode_t code) {
        std::vector<xcb_keysym_t> none(keysyms_of(code).size(), XCB_NO_SYMBOL);
        xcb_change_keyboard_mapping(conn_, 1, code, static_cast<std::uint8_t>(none.size()),
                                    none.data());
    }

    xcb_keycode_t min_keycode() const { return xcb_get_setup(conn_)->min_keycode; }
    xcb_keycode_t max_keycode() const { return xcb_get_setup(conn_)->max_keycode; }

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
        {"volume_mute", XF86XK_AudioMute},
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

TEST(MediaKeys, AKeysymTheKeymapLacksIsBoundToASpareKeyAndSent) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the harness's X server";
    KeyWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    const int first = watcher.min_keycode(), last = watcher.max_keycode();

    // Take XF86AudioStop out of the keymap, as a keyboard without it would have it.
    for (int code = first; code <= last; ++code) {
        auto syms = watcher.keysyms_of(static_cast<xcb_keycode_t>(code));
        if (std::find(syms.begin(), syms.end(), XF86XK_AudioStop) != syms.end())
            watcher.unbind(static_cast<xcb_keycode_t>(code));
    }
    // Listen on every key that carries no symbol: the press must come on one of them.
    int listened = 0;
    for (int code = first; code <= last; ++code) {
        auto syms = watcher.keysyms_of(static_cast<xcb_keycode_t>(code));
        const bool empty = std::all_of(syms.begin(), syms.end(),
                                       [](xcb_keysym_t s) { return s == XCB_NO_SYMBOL; });
        if (empty && watcher.grab_code(static_cast<xcb_keycode_t>(code))) ++listened;
    }
    ASSERT_GT(listened, 0) << "the X server has no spare keycode";

    auto r = call_command("media_control", R"({"action": "stop"})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "true");

    auto press = watcher.next_key(std::chrono::seconds(5));
    auto release = watcher.next_key(std::chrono::seconds(5));
    EXPECT_EQ(press.first, XCB_KEY_PRESS);
    EXPECT_EQ(release.first, XCB_KEY_RELEASE);
    EXPECT_EQ(press.second, release.second);
    auto syms = watcher.keysyms_of(press.second);
    ASSERT_FALSE(syms.empty());
    EXPECT_EQ(syms[0], static_cast<xcb_keysym_t>(XF86XK_AudioStop));
}

}  // namespace
}  // namespace corvexa::itest
