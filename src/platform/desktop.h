#pragma once
// Every port of the desktop the program runs on, in one value: the desktop's builder makes it
// (platform/linux/linux_desktop.h on Linux), main hands it to run(), and tests build one from
// their fakes. Ports that open a connection are factories, opened when the program first
// needs them; the others are ready to use.
#include <functional>
#include <memory>

#include "platform/audio_sessions.h"
#include "platform/autostart_entry.h"
#include "platform/desktop_notifications.h"
#include "platform/foreground_window.h"
#include "platform/launcher.h"
#include "platform/media_keys.h"
#include "platform/media_sessions.h"
#include "platform/resume_listener.h"
#include "platform/user_dirs.h"
#include "platform/zone_setting.h"

namespace corvexa::platform {

struct Desktop {
    // The tracker's and the foreground snapshot's connection, opened once at start-up.
    std::function<std::shared_ptr<ForegroundProbe>()> foreground_probe;
    // Resume-from-sleep signals for the tracker; may give null (no source).
    std::function<std::shared_ptr<ResumeSource>()> resume_source;
    std::shared_ptr<DesktopNotifications> notifications;
    std::shared_ptr<Launcher> launcher;
    std::shared_ptr<MediaKeys> media_keys;
    std::shared_ptr<AutostartEntry> autostart;
    std::shared_ptr<UserDirectories> user_folders;
    // The media controller's two sources, opened on its first use.
    std::function<std::shared_ptr<MediaSessionService>()> media_sessions;
    std::function<std::shared_ptr<AudioSessionSource>()> audio_sessions;
    // The system's time-zone setting, which the tracker's calendar follows; without one the
    // calendar keeps to UTC.
    std::shared_ptr<ZoneSettingSource> zone_setting;
};

// Puts the desktop's ready-to-use services behind the functions the commands call
// (notify, open_path, press_media_key, autostart_entry, user_folders). A missing one leaves
// its function doing nothing, as before any install.
void install_desktop_services(const Desktop& desktop);

}  // namespace corvexa::platform
