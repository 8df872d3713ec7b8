#include <memory>

#include "lib/app_hooks.h"

namespace corvexa {

namespace {

// The day check on focus. The call is made only once the tracker offers
// `check_midnight(shell::AppHandle&)`; a member of that name with other parameters stops the
// build here rather than being skipped silently.
template <class Tracker>
void check_midnight_on_focus(Tracker& tracker, shell::AppHandle& app) {
    if constexpr (requires { tracker.check_midnight(app); }) {
        tracker.check_midnight(app);
    } else {
        static_assert(
            !requires { &Tracker::check_midnight; },
            "TrackerManager::check_midnight must take the application handle");
    }
}

}  // namespace

void handle_window_event(shell::Window& window, shell::AppHandle& app,
                         const shell::WindowEvent& event) {
    switch (event.kind) {
        case shell::WindowEvent::Kind::CloseRequested:
            // Closing only hides the widget: the tray icon, the tracker and the media listener
            // go on, and the tray brings the window back.
            if (event.prevent_close) event.prevent_close();
            (void)window.hide();
            break;
        case shell::WindowEvent::Kind::Focused:
            if (!event.focused) break;
            if (const auto* tracker =
                    app.state().try_get<std::shared_ptr<tracker::TrackerManager>>();
                tracker && *tracker)
                check_midnight_on_focus(**tracker, app);
            break;
        case shell::WindowEvent::Kind::Other:
            break;
    }
}

}  // namespace corvexa
