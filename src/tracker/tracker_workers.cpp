#include "tracker/tracker_workers.h"

namespace corvexa::tracker {

void start_tracker_workers(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker) {
    (void)app;
    (void)tracker;
}

}  // namespace corvexa::tracker
