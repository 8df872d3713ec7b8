#pragma once
// Media keys as synthetic key presses on the X server (the XTEST extension), where the
// desktop's media-key handling sees them as it sees the keyboard's own.
#include <cstdint>
#include <mutex>

#include "platform/media_keys.h"

struct xcb_connection_t;

namespace corvexa::platform::linux_desktop {

// The keysym each media key produces (XF86AudioNext, XF86AudioPlay, ...).
std::uint32_t media_keysym(MediaKey key);

class XTestMediaKeys final : public MediaKeys {
  public:
    XTestMediaKeys() = default;
    ~XTestMediaKeys() override;
    XTestMediaKeys(const XTestMediaKeys&) = delete;
    XTestMediaKeys& operator=(const XTestMediaKeys&) = delete;

    // A keymap without the keysym gets it bound to a spare keycode first, as X tools do.
    // Without a display, the extension or a spare keycode, nothing is pressed (false).
    bool press(MediaKey key) override;

  private:
    // The program's own connection, opened on first use and again after it broke.
    xcb_connection_t* connection();

    std::mutex mu_;
    xcb_connection_t* conn_ = nullptr;
};

}  // namespace corvexa::platform::linux_desktop
