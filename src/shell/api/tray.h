/*
 * Plain data that describes a notification-area icon: its menu entries, tooltip, optional image,
 * and the callbacks for menu picks and mouse events on the icon.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/image.h"

namespace corvexa::shell {

// A declaration is enough for the callbacks' AppHandle references, and app_handle.h itself
// includes this header.
class AppHandle;

struct MenuItem {
    bool separator = false;
    std::string id;
    std::string text;
    bool enabled = true;
    std::optional<std::string> accelerator;
};

enum class MouseButton { Left, Right, Middle };
enum class ButtonState { Up, Down };
enum class IconEventKind { Click, DoubleClick, Enter, Move, Leave };

struct TrayIconEvent {
    IconEventKind kind = IconEventKind::Click;
    MouseButton button = MouseButton::Left;
    ButtonState state = ButtonState::Up;
};

struct TrayIconSpec {
    std::vector<MenuItem> menu;
    std::string tooltip;
    std::optional<Image> icon;
    std::function<void(AppHandle&, const std::string& menu_id)> on_menu_event;
    std::function<void(AppHandle&, const TrayIconEvent&)> on_icon_event;
};

}  // namespace corvexa::shell
