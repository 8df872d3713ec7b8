#pragma once
// Everything the shell needs to know about the program before it starts it: identity, the
// one window's configuration, the embedded web UI, the icons and the page's rights on the
// shell's own features. Built once at start-up; only read afterwards.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/image.h"
#include "context/assets/asset_table.h"

namespace corvexa::context {

struct Identity {
    std::string product_name;
    std::string version;
    std::string identifier;
};

struct WindowConfig {
    std::string label;
    bool create = true;
    std::string url;
    std::string title;
    double width = 800;
    double height = 600;
    std::optional<double> x, y;
    bool center = false;
    bool resizable = true;
    bool maximizable = true;
    bool minimizable = true;
    bool closable = true;
    bool fullscreen = false;
    bool maximized = false;
    bool focus = true;
    bool focusable = true;
    bool visible = true;
    bool decorations = true;
    bool transparent = false;
    bool shadow = true;
    bool always_on_top = false;
    bool always_on_bottom = false;
    bool skip_taskbar = false;
    bool visible_on_all_workspaces = false;
    bool content_protected = false;
    bool drag_drop_enabled = true;
    bool secure_scheme = false;
    bool incognito = false;
    bool zoom_hotkeys_enabled = false;
    bool javascript_disabled = false;
    bool allow_link_preview = true;
};

struct Version {
    std::uint64_t major = 0, minor = 0, patch = 0;
};

struct PackageInfo {
    std::string name;
    Version version;
    std::string authors;
    std::string description;
    std::string crate_name;
};

// One granted shell command for the windows that match `window`.
struct GrantEntry {
    std::string command;
    std::string window;
};

struct PermissionGrant {
    std::vector<GrantEntry> allowed;
    // Only the application's own pages, never a remote address.
    bool local_pages_only = true;

    // Whether the page in window `window_label` may call shell command `command`.
    bool allows(const std::string& window_label, const std::string& command) const;
};

struct AppContext {
    Identity identity;
    std::vector<WindowConfig> windows;
    std::string frontend_dist;
    std::vector<std::string> bundle_icons;
    std::optional<std::string> content_security_policy;  // none: the pages carry no policy
    std::shared_ptr<const assets::AssetTable> assets;
    std::optional<Image> default_window_icon;
    PackageInfo package_info;
    PermissionGrant grant;
    bool global_script_interface = false;
};

// Builds the record. Called once, on the start-up thread.
AppContext build_app_context(const assets::AssetTable& assets,
                             std::span<const std::uint8_t> window_icon_png);

// Decodes a PNG file into RGBA; none when it is not a readable PNG.
std::optional<Image> decode_png(std::span<const std::uint8_t> png);

}  // namespace corvexa::context
