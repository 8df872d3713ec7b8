#pragma once
// The program's TrackerManager on this desktop. Kept inline: only the program, which is
// linked with a desktop backend, makes one this way, so test binaries without a backend
// never refer to it.
#include "platform/foreground_window.h"
#include "platform/resume_listener.h"
#include "platform/zone_setting.h"
#include "tracker/store_file.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

inline std::shared_ptr<TrackerManager> TrackerManager::create() {
    return create_with(TrackerServices{wall_clock(),
                                       following_zone(platform::open_system_zone_setting()),
                                       platform::open_desktop_foreground_probe(),
                                       platform::open_desktop_resume_source()},
                       default_store_path());
}

}  // namespace corvexa::tracker
