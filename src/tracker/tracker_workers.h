#pragma once
#include <memory>

#include "shell/api/app_handle.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

// Starts the midnight task, the tick task and the resume listener (in that order), and
// makes every quit (the tray's, app_quit's, a termination signal's) save the store once.
// The workers run until the process ends.
void start_tracker_workers(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker);

// The two tasks' bodies; they never return.
[[noreturn]] void tracker_tick_task(shell::AppHandlePtr app,
                                    std::shared_ptr<TrackerManager> tracker);
[[noreturn]] void tracker_midnight_task(shell::AppHandlePtr app,
                                        std::shared_ptr<TrackerManager> tracker);

}  // namespace corvexa::tracker
