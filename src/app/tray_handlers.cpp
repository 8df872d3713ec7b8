#include "app/tray_handlers.h"

#include "placement/widget_placement.h"

namespace corvexa {

void handle_tray_menu_event(shell::AppHandle& app, const std::string& menu_id) {
    if (menu_id == "show") {
        auto window = app.get_window("main");
        if (!window) return;
        // The full square at 100 %, whatever scale the page last set: "show" is the way back
        // to a known shape.
        set_widget_collapsed(app, false, std::nullopt);
        (void)window->show();
        (void)window->unminimize();
        (void)window->set_focus();
    } else if (menu_id == "pill") {
        set_widget_collapsed(app, true, std::nullopt);
        auto window = app.get_window("main");
        if (!window) return;
        (void)window->show();
        (void)window->unminimize();
    } else if (menu_id == "hide") {
        if (auto window = app.get_window("main")) (void)window->hide();
    } else if (menu_id == "quit") {
        app.exit(0);
    }
}

void handle_tray_icon_event(shell::AppHandle& app, const shell::TrayIconEvent& event) {
    if (event.kind != shell::IconEventKind::Click || event.button != shell::MouseButton::Left ||
        event.state != shell::ButtonState::Up)
        return;
    auto window = app.get_window("main");
    if (!window) return;
    auto visible = window->is_visible();
    if (!visible) return;
    if (*visible) {
        (void)window->hide();
    } else {
        (void)window->show();
        (void)window->unminimize();
        (void)window->set_focus();
    }
}

}  // namespace corvexa
