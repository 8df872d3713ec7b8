#include "platform/desktop.h"

namespace corvexa::platform {

void install_desktop_services(const Desktop& desktop) {
    install_desktop_notifications(desktop.notifications);
    install_launcher(desktop.launcher);
    install_media_keys(desktop.media_keys);
    install_autostart_entry(desktop.autostart);
    install_user_directories(desktop.user_folders);
}

}  // namespace corvexa::platform
