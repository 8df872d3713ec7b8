#pragma once
// The widget window's two shapes, the square whose side follows the user's scale and the
// collapsed pill, both placed at the bottom-right corner of the work area of the monitor that
// holds the window, and the visibility commands' bodies.
#include <cstdint>
#include <optional>

#include "shell/api/app_handle.h"
#include "shell/api/geometry.h"

namespace corvexa {

struct WidgetShape {
    enum class Kind { Pill, Square };
    Kind kind = Kind::Square;
    std::optional<double> scale_percent;  // the square's scale; none is 100 %

    static WidgetShape pill() { return {Kind::Pill, std::nullopt}; }
    static WidgetShape square(std::optional<double> scale_percent = std::nullopt) {
        return {Kind::Square, scale_percent};
    }
};

// The square's side in logical pixels: the page's 274-pixel square at the clamped scale,
// rounded, plus the window's 12-pixel border.
double widget_square_side(std::optional<double> scale_percent);

// A logical length in physical pixels: truncated toward zero, saturated to 32 bits, and 0
// for a result that is not a number.
std::int32_t physical_length(double logical, double scale_factor);

struct WidgetGeometry {
    shell::PhysicalSize size;
    shell::PhysicalPosition position;
};

// Size and top-left corner of `shape` on `monitor`, in physical pixels.
WidgetGeometry widget_geometry(const WidgetShape& shape, const shell::Monitor& monitor);

// Sizes, then places window `main` for `shape` on its current monitor. Without a window or a
// monitor it does nothing; errors of the window operations are dropped.
void widget_placement(shell::AppHandle& app, const WidgetShape& shape);

// The bodies of the window commands; none of them fails.
void set_widget_collapsed(shell::AppHandle& app, bool collapsed,
                          std::optional<double> scale_percent);
void update_widget_scale(shell::AppHandle& app, double scale_percent);
// Visible: show, unminimize and focus, in that order; otherwise hide.
void toggle_window_visibility(shell::AppHandle& app, bool visible);

}  // namespace corvexa
