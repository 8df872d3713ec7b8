#pragma once
#include <memory>

#include "shell/api/app_handle.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

// Starts the midnight task, the tick task and the resume listener (in that order).
void start_tracker_workers(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker);

}  // namespace corvexa::tracker
