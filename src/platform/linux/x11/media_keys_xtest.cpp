#include "platform/linux/x11/media_keys_xtest.h"

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <vector>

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
    return 0;
}

XTestMediaKeys::~XTestMediaKeys() {
    if (conn_) xcb_disconnect(conn_);
}

xcb_connection_t* XTestMediaKeys::connection() {
    if (conn_ && xcb_connection_has_error(conn_)) {
        xcb_disconnect(conn_);
        conn_ = nullptr;
    }
    if (!conn_) {
        xcb_connection_t* c = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        conn_ = c;
    }
    return conn_;
}

namespace {

// The first keycode that carries `keysym` in the server's keymap; 0 when none does.
xcb_keycode_t keycode_of(xcb_connection_t* c, xcb_keysym_t keysym) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return 0;
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code == XCB_NO_SYMBOL ? 0 : code;
}

// Binds `keysym` to the highest keycode that carries no symbol at all, and returns it; 0 when
// every keycode is taken or the server refuses. The binding stays: taking it back at once
// would race with the listeners, which translate the press with the keymap they see when they
// read it, and the next press then finds the key like any other.
xcb_keycode_t bind_spare_keycode(xcb_connection_t* c, xcb_keysym_t keysym) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_keycode_t first = setup->min_keycode, last = setup->max_keycode;
    if (last < first) return 0;
    auto count = static_cast<std::uint8_t>(last - first + 1);
    xcb_get_keyboard_mapping_reply_t* map =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, first, count), nullptr);
    if (!map) return 0;
    const std::uint8_t per = map->keysyms_per_keycode;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
    int length = xcb_get_keyboard_mapping_keysyms_length(map);
    xcb_keycode_t spare = 0;
    for (int code = last; code >= first && !spare && per > 0; --code) {
        int at = (code - first) * per;
        if (at + per > length) continue;
        bool empty = true;
        for (int k = 0; k < per; ++k) empty = empty && syms[at + k] == XCB_NO_SYMBOL;
        if (empty) spare = static_cast<xcb_keycode_t>(code);
    }
    std::free(map);
    if (!spare) return 0;
    // Unshifted and shifted alike, so that no modifier state hides the symbol.
    std::vector<xcb_keysym_t> row(per, XCB_NO_SYMBOL);
    row[0] = keysym;
    if (per > 1) row[1] = keysym;
    auto cookie = xcb_change_keyboard_mapping_checked(c, 1, spare, per, row.data());
    if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
        std::free(err);
        return 0;
    }
    return spare;
}

}  // namespace

bool XTestMediaKeys::press(MediaKey key) {
    std::lock_guard lock(mu_);
    xcb_connection_t* c = connection();
    if (!c) return false;
    const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_test_id);
    if (!ext || !ext->present) return false;

    // The keyboard mapping is read anew each time: a user may rebind keys at any moment.
    const xcb_keysym_t keysym = media_keysym(key);
    xcb_keycode_t code = keycode_of(c, keysym);
    if (!code) code = bind_spare_keycode(c, keysym);
    if (!code) return false;

    auto down =
        xcb_test_fake_input_checked(c, XCB_KEY_PRESS, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    auto up =
        xcb_test_fake_input_checked(c, XCB_KEY_RELEASE, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    bool sent = true;
    for (auto cookie : {down, up}) {
        if (xcb_generic_error_t* err = xcb_request_check(c, cookie)) {
            std::free(err);
            sent = false;
        }
    }
    return sent && !xcb_connection_has_error(c);
}

}  // namespace corvexa::platform::linux_desktop
