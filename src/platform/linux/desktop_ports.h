#pragma once
// Installs the Linux desktop's implementations of the desktop-service ports: notifications
// on the session bus, the XDG openers, XTest media keys, the XDG autostart entry and the XDG
// user directories. Called once at start-up, before any command runs.
namespace corvexa::platform::linux_desktop {

void install_desktop_ports();

}  // namespace corvexa::platform::linux_desktop
