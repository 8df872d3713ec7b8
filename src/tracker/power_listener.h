#pragma once
// The resume listener: a thread that waits for the machine to wake up and then runs the
// tracker's day check, since the timers of the midnight task stand still while it sleeps.
#include <memory>

#include "base/once_cell.h"
#include "shell/api/app_handle.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

struct PowerListenerContext {
    shell::AppHandlePtr app;
    std::shared_ptr<TrackerManager> manager;
};

// What the resume callback works with; set once by the first listener thread.
extern OnceCell<PowerListenerContext> POWER_LISTENER_CONTEXT;

// The thread's body: stores the pair, then listens on the manager's resume source until it
// has nothing to listen to (no system bus: the thread simply ends).
void power_listener_thread(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> manager);

// What runs on each resume, on the listener thread.
void power_listener_on_resume();

}  // namespace corvexa::tracker
