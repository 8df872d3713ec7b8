/*
 * Tests the X display before Qt starts by opening an xcb connection and closing it at once. The
 * test runs only when Qt will use X: either QT_QPA_PLATFORM starts with "xcb", or no platform is
 * named and no Wayland display is set.
 */
#include "shell/qt/display_check.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <string_view>

namespace corvexa::shell::qt {

namespace {

std::string_view env(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string_view(v) : std::string_view();
}

}  // namespace

std::optional<std::string> unreachable_display() {
    const std::string_view platform = env("QT_QPA_PLATFORM");
    if (!platform.empty() && !platform.starts_with("xcb")) return std::nullopt;
    // Without a platform named, a Wayland session may be what Qt picks.
    if (platform.empty() && !env("WAYLAND_DISPLAY").empty()) return std::nullopt;
    const std::string display(env("DISPLAY"));
    // An empty DISPLAY passes null, so xcb falls back to its own default.
    xcb_connection_t* c = xcb_connect(display.empty() ? nullptr : display.c_str(), nullptr);
    const bool failed = xcb_connection_has_error(c) != 0;
    xcb_disconnect(c);
    if (!failed) return std::nullopt;
    return "cannot open the X display \"" + display + "\"";
}

}  // namespace corvexa::shell::qt
