#pragma once
// The Linux desktop behind every port: X11 for the foreground window and idle time, logind
// for resume, notifications on the session bus, the XDG openers, XTest media keys, the XDG
// autostart entry and user directories, MPRIS players, the sound server's streams and the
// zone files.
#include "platform/desktop.h"

namespace corvexa::platform::linux_desktop {

Desktop linux_desktop();

}  // namespace corvexa::platform::linux_desktop
