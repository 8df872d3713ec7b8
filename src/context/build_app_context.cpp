/*
 * Assembles the application's fixed context: identity, one frameless always-on-top main window,
 * bundle icons, package details, the embedded asset table, the decoded window icon and the page's
 * command grant. A grant passes a request only when some entry matches both its window label and
 * its command exactly.
 */
#include <algorithm>

#include "base/log.h"
#include "context/app_context.h"

namespace corvexa::context {

// A linear scan. An empty grant allows nothing, and a duplicate entry changes nothing.
bool PermissionGrant::allows(const std::string& window_label, const std::string& command) const {
    return std::any_of(allowed.begin(), allowed.end(), [&](const GrantEntry& e) {
        return e.window == window_label && e.command == command;
    });
}

namespace {

// A fixed 320×286 panel without decorations. It is transparent, kept on top, left out of the
// taskbar and not resizable, and it opens focused.
WindowConfig main_window() {
    WindowConfig w;
    w.label = "main";
    w.create = true;
    w.url = "index.html";
    w.title = "Corvexa";
    w.width = 320;
    w.height = 286;
    w.center = false;
    w.resizable = false;
    w.maximizable = true;
    w.minimizable = true;
    w.closable = true;
    w.fullscreen = false;
    w.maximized = false;
    w.focus = true;
    w.focusable = true;
    w.visible = true;
    w.decorations = false;
    w.transparent = true;
    w.shadow = false;
    w.always_on_top = true;
    w.always_on_bottom = false;
    w.skip_taskbar = true;
    w.visible_on_all_workspaces = false;
    w.content_protected = false;
    w.drag_drop_enabled = true;
    w.secure_scheme = false;
    w.incognito = false;
    w.zoom_hotkeys_enabled = false;
    w.javascript_disabled = false;
    w.allow_link_preview = true;
    return w;
}

// The shell commands the page may use: listening to native events, the key-value store, the
// notifications, and the window's internal maximize toggle. Nothing that moves, resizes,
// hides or closes the window, and not the start of a window drag.
PermissionGrant main_grant() {
    static const char* const kGranted[] = {
        "shell:event.listen",
        "shell:event.unlisten",
        "shell:store.load",
        "shell:store.get",
        "shell:store.set",
        "shell:store.save",
        "shell:notification.is_permission_granted",
        "shell:notification.request_permission",
        "shell:notification.notify",
        "shell:window.internal_toggle_maximize",
    };
    PermissionGrant g;
    // One entry for each listed command, each paired with the label "main".
    for (const char* c : kGranted) g.allowed.push_back({c, "main"});
    return g;
}

}  // namespace

AppContext build_app_context(const assets::AssetTable& assets,
                             std::span<const std::uint8_t> window_icon_png) {
    AppContext ctx;
    ctx.identity = {"Corvexa", "3.0.0", "com.brindlecove.app"};
    ctx.windows.push_back(main_window());
    ctx.bundle_icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png",
                        "icons/icon.icns", "icons/icon.ico"};
    ctx.frontend_dist = "../dist";
    ctx.content_security_policy = std::nullopt;
    ctx.package_info = {"Corvexa",
                        {3, 0, 0},
                        "Corvexworks",
                        "Corvexa 3.0 \u2014 Windows Widget Panel with Media Controller, "
                        "Notifications & Corvexa",
                        "corvexa"};
    // The table struct is copied into shared ownership; its entries and slots pointers still refer
    // to the same generated data.
    ctx.assets = std::make_shared<const assets::AssetTable>(assets);
    // A missing or undecodable icon only logs a warning, and the context is still built without
    // one.
    ctx.default_window_icon = decode_png(window_icon_png);
    if (!ctx.default_window_icon)
        logger("brindlecove_lib::context")->warn("the window icon could not be loaded");
    ctx.grant = main_grant();
    ctx.global_script_interface = false;
    return ctx;
}

}  // namespace corvexa::context
