#pragma once
// Which desktop answers the foreground questions. On an X11 session the X server knows the
// active window and the idle time; on a Wayland session it sees only XWayland's windows and
// XWayland's own input, so the compositor is asked instead, each kind in its own way.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foreground_window.h"

namespace corvexa::platform::linux_desktop {

enum class SessionBackend {
    X11,    // the X server: _NET_ACTIVE_WINDOW, and SYNC alarms on IDLETIME (else MIT-SCREEN-SAVER)
    Sway,   // sway's IPC socket and the compositor's idle protocol
    KWin,   // a KWin script reporting over the session bus, and the idle protocol
    Gnome,  // our GNOME Shell extension on the session bus, and Mutter's idle monitor
};

// What the choice looks at: the session's variables and the names owned on the session bus
// (asked only on a Wayland session without sway's socket).
struct SessionFacts {
    std::string wayland_display;      // WAYLAND_DISPLAY
    std::string swaysock;             // SWAYSOCK
    std::string xdg_current_desktop;  // XDG_CURRENT_DESKTOP, a ':'-separated list
    std::vector<std::string> bus_names;
};

struct SessionChoice {
    SessionBackend backend = SessionBackend::X11;
    // One line for the log: what was chosen and why.
    std::string reason;
};

SessionChoice choose_session(const SessionFacts& facts);

std::string_view backend_name(SessionBackend backend);

// Whether the choice needs the bus names at all (a Wayland session that is not sway).
bool session_needs_bus_names(const SessionFacts& facts);

// The probe for the running session: reads the environment, lists the bus names when
// needed, logs the choice once, and builds the backend's probe.
std::shared_ptr<ForegroundProbe> open_session_foreground_probe();

}  // namespace corvexa::platform::linux_desktop
