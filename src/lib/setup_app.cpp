/*
 * Shows and unminimizes the "main" window when it exists, ignoring the results of both calls, and
 * always succeeds.
 */
#include "lib/app_hooks.h"

namespace corvexa {

Result<void> setup_app(shell::AppHandlePtr app, std::shared_ptr<tracker::TrackerManager> tracker) {
    (void)tracker;
    if (auto w = app->get_window("main")) {
        (void)w->show();
        (void)w->unminimize();
    }
    return {};
}

}  // namespace corvexa
