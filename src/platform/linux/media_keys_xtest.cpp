/*
 * Sends a media key to the X server as if it were pressed on the keyboard: the key becomes a
 * keysym, the keysym becomes a keycode from the current keyboard mapping, and XTest injects a
 * press and a release. The X connection is opened on first use, kept in conn_ and reopened after
 * it fails. press holds mu_ while it uses that connection.
 */
#include "platform/linux/media_keys_xtest.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>

namespace corvexa::platform::linux_desktop {

std::uint32_t media_keysym(MediaKey key) {
    switch (key) {
        case MediaKey::NextTrack:
            return 0x1008FF17;  // XF86AudioNext
        case MediaKey::PrevTrack:
            return 0x1008FF16;  // XF86AudioPrev
        case MediaKey::Stop:
            return 0x1008FF15;  // XF86AudioStop
        case MediaKey::PlayPause:
            return 0x1008FF14;  // XF86AudioPlay
        case MediaKey::VolumeMute:
            return 0x1008FF12;  // XF86AudioMute
        case MediaKey::VolumeUp:
            return 0x1008FF13;  // XF86AudioRaiseVolume
        case MediaKey::VolumeDown:
            return 0x1008FF11;  // XF86AudioLowerVolume
    }
    // Only a value outside the enumerators gets here.
    return 0;
}

XTestMediaKeys::~XTestMediaKeys() {
    if (conn_) xcb_disconnect(conn_);
}

// Caller holds mu_. A connection in error is dropped and a new one is tried, so a restarted X
// server is picked up on the next press.
xcb_connection_t* XTestMediaKeys::connection() {
    if (conn_ && xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        conn_ = nullptr;
    }
    if (!conn_) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        // xcb_connect hands back a connection object even when it fails, and that object still has
        // to be disconnected.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        conn_ = c;
    }
    return conn_;
}

void XTestMediaKeys::press(MediaKey key) {
    std::lock_guard lock(mu_);
    xcb_connection_t* c = connection();
    if (!c) return;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    if (!ext || !ext->present) return;

    // The keyboard mapping is read anew each time: a user may rebind keys at any moment.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return;
    // Only the first keycode bound to the keysym is used. The list is malloc'd, so it is released
    // with free.
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, media_keysym(key));
    xcb_keycode_t code = codes ? codes[0] : XCB_NO_SYMBOL;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    if (code == XCB_NO_SYMBOL) return;

    xcb_test_fake_input(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    xcb_test_fake_input(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    // The requests wait for no reply, so flush makes them go out now.
    xcb_flush(c);
}

}  // namespace corvexa::platform::linux_desktop
