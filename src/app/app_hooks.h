#pragma once
// The hooks run() installs in the shell.
#include <memory>

#include "base/result.h"
#include "media/media_ports.h"
#include "shell/api/builder.h"
#include "tracker/tracker_manager.h"

namespace corvexa {

// The setup hook: starts the media listener and the tracker's workers, then
// setup_tray_and_window. An error ends start-up.
Result<void> setup_app(shell::AppHandlePtr app, std::shared_ptr<tracker::TrackerManager> tracker,
                       media::MediaSourcesPtr media);

// The hook's part after the background work: the tray menu and icon (their failure is the
// hook's error), then the window's first size and place from the stored scale, shown and
// restored without asking for the focus.
Result<void> setup_tray_and_window(const shell::AppHandlePtr& app);

void handle_window_event(shell::Window& window, shell::AppHandle& app,
                         const shell::WindowEvent& event);

}  // namespace corvexa
