#include "platform/linux/linux_desktop.h"

#include <memory>

#include "platform/linux/logind_resume.h"
#include "platform/linux/mpris/mpris_sessions.h"
#include "platform/linux/pulse/pulse_sessions.h"
#include "platform/linux/session_choice.h"
#include "platform/linux/x11/media_keys_xtest.h"
#include "platform/linux/xdg/autostart_xdg.h"
#include "platform/linux/xdg/launcher_linux.h"
#include "platform/linux/xdg/notifications_dbus.h"
#include "platform/linux/xdg/user_dirs_xdg.h"
#include "platform/linux/zone_setting_files.h"

namespace corvexa::platform::linux_desktop {

Desktop linux_desktop() {
    Desktop d;
    d.foreground_probe = [] { return open_session_foreground_probe(); };
    d.resume_source = [] { return std::make_shared<LogindResumeSource>(); };
    d.notifications = std::make_shared<DbusNotifications>();
    d.launcher = std::make_shared<DesktopLauncher>();
    d.media_keys = std::make_shared<XTestMediaKeys>();
    d.autostart = std::make_shared<XdgAutostart>();
    d.user_folders = std::make_shared<XdgUserDirectories>();
    d.media_sessions = [] { return mpris::make_mpris_session_service(); };
    d.audio_sessions = [] { return pulse::make_pulse_session_source(); };
    d.zone_setting = std::make_shared<FileZoneSetting>();
    return d;
}

}  // namespace corvexa::platform::linux_desktop
