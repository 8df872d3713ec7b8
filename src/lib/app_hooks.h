#pragma once
// The hooks run() installs in the shell.
#include <memory>

#include "base/result.h"
#include "shell/api/builder.h"
#include "tracker/tracker_manager.h"

namespace corvexa {

Result<void> setup_app(shell::AppHandlePtr app, std::shared_ptr<tracker::TrackerManager> tracker);

void handle_window_event(shell::Window& window, shell::AppHandle& app,
                         const shell::WindowEvent& event);

}  // namespace corvexa
