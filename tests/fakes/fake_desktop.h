#pragma once
// A whole desktop of fakes, kept as their own types so a test can script and read each one.
#include <memory>

#include "fakes/fake_audio_sessions.h"
#include "fakes/fake_autostart_entry.h"
#include "fakes/fake_desktop_notifications.h"
#include "fakes/fake_foreground_probe.h"
#include "fakes/fake_launcher.h"
#include "fakes/fake_media_keys.h"
#include "fakes/fake_media_sessions.h"
#include "fakes/fake_resume_source.h"
#include "fakes/fake_user_dirs.h"
#include "fakes/fake_zone_setting.h"
#include "platform/desktop.h"

namespace corvexa::fakes {

struct FakeDesktop {
    std::shared_ptr<FakeForegroundProbe> probe = std::make_shared<FakeForegroundProbe>();
    std::shared_ptr<FakeResumeSource> resume = std::make_shared<FakeResumeSource>();
    std::shared_ptr<FakeDesktopNotifications> notes = std::make_shared<FakeDesktopNotifications>();
    std::shared_ptr<FakeLauncher> launcher = std::make_shared<FakeLauncher>();
    std::shared_ptr<FakeMediaKeys> keys = std::make_shared<FakeMediaKeys>();
    std::shared_ptr<FakeAutostartEntry> autostart = std::make_shared<FakeAutostartEntry>();
    std::shared_ptr<FakeUserDirectories> user_dirs = std::make_shared<FakeUserDirectories>();
    std::shared_ptr<FakeMediaSessionService> media = std::make_shared<FakeMediaSessionService>();
    std::shared_ptr<FakeAudioSessionSource> audio = std::make_shared<FakeAudioSessionSource>();
    std::shared_ptr<FakeZoneSetting> zone = std::make_shared<FakeZoneSetting>();

    // The ports as the program takes them.
    platform::Desktop ports() const {
        platform::Desktop d;
        d.foreground_probe = [p = probe] { return p; };
        d.resume_source = [r = resume] { return r; };
        d.notifications = notes;
        d.launcher = launcher;
        d.media_keys = keys;
        d.autostart = autostart;
        d.user_folders = user_dirs;
        d.media_sessions = [m = media] { return m; };
        d.audio_sessions = [a = audio] { return a; };
        d.zone_setting = zone;
        return d;
    }
};

}  // namespace corvexa::fakes
