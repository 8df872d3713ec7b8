// media_control on the harness's X server: a client of its own grabs the media keys on the
// root window and sees each action's key pressed and released, also when the keymap had no
// key for the action's symbol.
#include <X11/XF86keysym.h>
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>
#include <vector>

#include "desktop_commands.h"

namespace corvexa::itest {
namespace {

// A test client with its own X connection that grabs keys on the root window and reads the key
// events delivered to it.
class KeyWatcher {
  public:
    KeyWatcher() {
        conn_ = xcb_connect(nullptr, nullptr);
        // On a failed connection the root and the symbol table stay unset, and ok() reports the
        // failure.
        if (xcb_connection_has_error(conn_)) return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(conn_)).data->root;
        symbols_ = xcb_key_symbols_alloc(conn_);
    }
    ~KeyWatcher() {
        if (symbols_) xcb_key_symbols_free(symbols_);
        // xcb_connect returns a connection object even when it fails, so it is always released
        // here.
        xcb_disconnect(conn_);
    }
    bool ok() const { return !xcb_connection_has_error(conn_) && symbols_; }

    // Grabs the key of `keysym` (with any modifiers); its keycode, or 0 when none is bound.
    xcb_keycode_t grab(xcb_keysym_t keysym) {
        // Only the first keycode mapped to the keysym is used; the list comes back as heap memory
        // that the caller frees, and it is null when nothing maps.
        xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols_, keysym);
        xcb_keycode_t code = codes ? codes[0] : 0;
        std::free(codes);
        if (!code) return 0;
        // XCB_MOD_MASK_ANY catches the key whatever modifiers are held; the checked request turns
        // a refused grab, such as one another client already holds, into 0.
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
        // Polls without blocking, with a 5 ms sleep after each empty poll, so the wait ends near
        // the deadline; events of any other type are dropped.
        while (std::chrono::steady_clock::now() < end) {
            std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(xcb_poll_for_event(conn_),
                                                                          &std::free);
            if (!ev) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            // The top bit of response_type marks events sent with SendEvent; masking it counts
            // those as key events too.
            int type = ev->response_type & 0x7f;
            if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
                return {type, reinterpret_cast<xcb_key_press_event_t*>(ev.get())->detail};
        }
        // {0, 0} means no key event arrived in time.
        return {0, 0};
    }

  private:
    xcb_connection_t* conn_ = nullptr;
    xcb_window_t root_ = 0;
    xcb_key_symbols_t* symbols_ = nullptr;
};

// Each action's key is grabbed before the command runs, so its press and release reach this
// client; toggle and play_pause both map to XF86XK_AudioPlay.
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
        // 0 means the keymap has no key for the keysym or the server refused the grab.
        ASSERT_NE(code, 0) << "the X server binds no key to the keysym";
        auto r = call_command("media_control", std::string(R"({"action": ")") + c.action + "\"}");
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(*r, "true");
        // The press must come first, then the release, each within 3 seconds and on the grabbed
        // keycode.
        auto press = watcher.next_key(std::chrono::seconds(3));
        EXPECT_EQ(press.first, XCB_KEY_PRESS);
        EXPECT_EQ(press.second, code);
        auto release = watcher.next_key(std::chrono::seconds(3));
        EXPECT_EQ(release.first, XCB_KEY_RELEASE);
        EXPECT_EQ(release.second, code);
    }
}

// "Next" is refused although "next" is accepted above, so matching is case sensitive; no key event
// may follow within 300 ms.
TEST(MediaKeys, AnUnknownActionPressesNothing) {
    KeyWatcher watcher;
    ASSERT_TRUE(watcher.ok());
    ASSERT_NE(watcher.grab(XF86XK_AudioNext), 0);
    auto r = call_command("media_control", R"({"action": "Next"})");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Unknown media action: Next");
    EXPECT_EQ(watcher.next_key(std::chrono::milliseconds(300)).first, 0);
}

// The keysyms of one keycode as the server maps it now.
std::vector<xcb_keysym_t> keysyms_of(xcb_connection_t* c, xcb_keycode_t code) {
    // One keycode's row holds keysyms_per_keycode entries, with XCB_NO_SYMBOL in unused columns;
    // an empty vector means the request got no reply.
    std::vector<xcb_keysym_t> out;
    auto* map = xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, code, 1), nullptr);
    if (!map) return out;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    out.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
    std::free(map);
    return out;
}

// Changes the server's keymap: every key bound to XF86AudioStop is emptied, then every empty
// keycode is grabbed, so the press is seen whichever spare key the command picks.
TEST(MediaKeys, AKeysymTheKeymapLacksIsBoundToASpareKeyAndSent) {
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the harness's X server";
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(c));
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_keycode_t first = xcb_get_setup(c)->min_keycode, last = xcb_get_setup(c)->max_keycode;

    // Take XF86AudioStop out of the keymap, as a keyboard without it would have it.
    for (int code = first; code <= last; ++code) {
        auto syms = keysyms_of(c, static_cast<xcb_keycode_t>(code));
        bool has = false;
        for (auto s : syms) has = has || s == XF86XK_AudioStop;
        if (!has) continue;
        // The row is overwritten with XCB_NO_SYMBOL at its full width, so no column keeps the
        // keysym.
        std::vector<xcb_keysym_t> none(syms.size(), XCB_NO_SYMBOL);
        xcb_change_keyboard_mapping(c, 1, static_cast<xcb_keycode_t>(code),
                                    static_cast<std::uint8_t>(none.size()), none.data());
    }
    // Listen on every key that carries no symbol: the press must come on one of them.
    int listened = 0;
    for (int code = first; code <= last; ++code) {
        bool empty = true;
        for (auto s : keysyms_of(c, static_cast<xcb_keycode_t>(code)))
            empty = empty && s == XCB_NO_SYMBOL;
        if (!empty) continue;
        auto cookie = xcb_grab_key_checked(c, 1, root, XCB_MOD_MASK_ANY,
                                           static_cast<xcb_keycode_t>(code), XCB_GRAB_MODE_ASYNC,
                                           XCB_GRAB_MODE_ASYNC);
        // A refused grab only leaves that keycode unwatched; at least one grab must succeed.
        if (auto* err = xcb_request_check(c, cookie))
            std::free(err);
        else
            ++listened;
    }
    ASSERT_GT(listened, 0) << "the X server has no spare keycode";

    auto r = call_command("media_control", R"({"action": "stop"})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "true");

    std::vector<std::pair<int, xcb_keycode_t>> seen;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // Collects at most two key events within 5 seconds; other event types are skipped.
    while (seen.size() < 2 && std::chrono::steady_clock::now() < end) {
        std::unique_ptr<xcb_generic_event_t, decltype(&std::free)> ev(xcb_poll_for_event(c),
                                                                      &std::free);
        if (!ev) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        int type = ev->response_type & 0x7f;
        if (type == XCB_KEY_PRESS || type == XCB_KEY_RELEASE)
            seen.emplace_back(type, reinterpret_cast<xcb_key_press_event_t*>(ev.get())->detail);
    }
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, XCB_KEY_PRESS);
    EXPECT_EQ(seen[1].first, XCB_KEY_RELEASE);
    // Press and release must come on the same keycode.
    EXPECT_EQ(seen[0].second, seen[1].second);
    auto syms = keysyms_of(c, seen[0].second);
    ASSERT_FALSE(syms.empty());
    // The pressed key must now carry XF86AudioStop in its first column, the binding that
    // media_control added to the spare key.
    EXPECT_EQ(syms[0], static_cast<xcb_keysym_t>(XF86XK_AudioStop));
    xcb_disconnect(c);
}

}  // namespace
}  // namespace corvexa::itest
