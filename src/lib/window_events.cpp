#include "lib/app_hooks.h"

namespace corvexa {

void handle_window_event(shell::Window& window, shell::AppHandle& app,
                         const shell::WindowEvent& event) {
    (void)app;
    if (event.kind == shell::WindowEvent::Kind::CloseRequested) {
        if (event.prevent_close) event.prevent_close();
        (void)window.hide();
    }
}

}  // namespace corvexa
