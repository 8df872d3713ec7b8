#include <memory>

#include "app/app_hooks.h"

namespace corvexa {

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
            // A day may have ended while the widget sat unnoticed: gaining the focus is one of
            // the moments the tracker checks.
            if (!event.focused) break;
            if (const auto* tracker =
                    app.state().try_get<std::shared_ptr<tracker::TrackerManager>>();
                tracker && *tracker)
                (*tracker)->check_midnight(app);
            break;
        case shell::WindowEvent::Kind::Other:
            break;
    }
}

}  // namespace corvexa
