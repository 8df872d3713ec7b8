#include "platform/linux/desktop_ports.h"

#include <memory>

#include "platform/linux/autostart_xdg.h"
#include "platform/linux/launcher_linux.h"
#include "platform/linux/media_keys_xtest.h"
#include "platform/linux/notifications_dbus.h"
#include "platform/linux/user_dirs_xdg.h"

namespace corvexa::platform::linux_desktop {

void install_desktop_ports() {
    install_desktop_notifications(std::make_shared<DbusNotifications>());
    install_launcher(std::make_shared<DesktopLauncher>());
    install_media_keys(std::make_shared<XTestMediaKeys>());
    install_autostart_entry(std::make_shared<XdgAutostart>());
    install_user_directories(std::make_shared<XdgUserDirectories>());
}

}  // namespace corvexa::platform::linux_desktop
