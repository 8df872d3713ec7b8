#include "app/app_hooks.h"
#include "app/tray_handlers.h"
#include "media/media_listener.h"
#include "placement/widget_placement.h"
#include "storage/storage.h"
#include "tracker/tracker_workers.h"

namespace corvexa {

namespace {

std::vector<shell::MenuItem> tray_menu() {
    std::vector<shell::MenuItem> items;
    auto item = [&](const char* id, const char* text) {
        shell::MenuItem m;
        m.id = id;
        m.text = text;
        items.push_back(std::move(m));
    };
    item("show", "Показать виджет");
    item("pill", "Свернуть в пилюлю");
    item("hide", "Скрыть виджет");
    shell::MenuItem separator;
    separator.separator = true;
    items.push_back(std::move(separator));
    item("quit", "Выход из Corvexa");
    return items;
}

// The scale the page stored last; only a JSON number counts, anything else is 100 %.
double stored_scale() {
    auto loaded = storage_load("scale");
    if (loaded && *loaded && (*loaded)->is_number()) return (*loaded)->get<double>();
    return 100.0;
}

}  // namespace

Result<void> setup_app(shell::AppHandlePtr app, std::shared_ptr<tracker::TrackerManager> tracker,
                       media::MediaSourcesPtr media) {
    // The background work first: it runs from here on, whatever the rest of the hook does.
    media::start_media_listener(app, std::move(media));
    tracker::start_tracker_workers(app, std::move(tracker));
    return setup_tray_and_window(app);
}

Result<void> setup_tray_and_window(const shell::AppHandlePtr& app) {
    shell::TrayIconSpec tray;
    tray.menu = tray_menu();
    tray.tooltip = "Corvexa 3.0";
    tray.icon = app->default_window_icon();
    tray.on_menu_event = handle_tray_menu_event;
    tray.on_icon_event = handle_tray_icon_event;
    if (auto r = app->create_tray_icon(std::move(tray)); !r) return r;

    auto window = app->get_window("main");
    if (!window) return {};

    auto monitor = window->current_monitor();
    if (monitor && *monitor) {
        const WidgetGeometry g = widget_geometry(WidgetShape::square(stored_scale()), **monitor);
        (void)window->set_size(g.size);
        (void)window->set_position(g.position);
    }
    // Shown without asking for the focus: whether the new window takes it is its own setting.
    (void)window->show();
    (void)window->unminimize();
    return {};
}

}  // namespace corvexa
