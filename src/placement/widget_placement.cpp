#include "placement/widget_placement.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace corvexa {

namespace {

struct ShapeMetrics {
    double width, height, right_margin, bottom_margin;
};

ShapeMetrics metrics(const WidgetShape& shape) {
    if (shape.kind == WidgetShape::Kind::Pill) return {96, 18, 24, 0};
    const double side = widget_square_side(shape.scale_percent);
    return {side, side, 16, 10};
}

std::int32_t clamp_to_i32(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

double widget_square_side(std::optional<double> scale_percent) {
    const double s = std::clamp(scale_percent.value_or(100.0), 75.0, 125.0);
    // Divide first, then multiply: in floating point the order can move a product that lies
    // next to a half to the other side of it.
    return std::round(s / 100.0 * 274.0) + 12.0;
}

std::int32_t physical_length(double logical, double scale_factor) {
    const double v = std::trunc(logical * scale_factor);
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
    if (v <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
    return static_cast<std::int32_t>(v);
}

WidgetGeometry widget_geometry(const WidgetShape& shape, const shell::Monitor& monitor) {
    const ShapeMetrics m = metrics(shape);
    const double f = monitor.scale_factor;
    const std::int32_t w = physical_length(m.width, f), h = physical_length(m.height, f);
    const std::int32_t mr = physical_length(m.right_margin, f);
    const std::int32_t mb = physical_length(m.bottom_margin, f);
    // Worked in 64 bits and brought back to the 32-bit range, so that no monitor record can
    // make the sum overflow.
    const auto& wa = monitor.work_area_position;
    const auto& ws = monitor.work_area_size;
    const std::int64_t x = std::int64_t{wa.x} + ws.width - (std::int64_t{w} + mr);
    const std::int64_t y = std::int64_t{wa.y} + ws.height - (std::int64_t{h} + mb);
    WidgetGeometry g;
    g.size = {static_cast<std::uint32_t>(std::max(w, 0)),
              static_cast<std::uint32_t>(std::max(h, 0))};
    g.position = {clamp_to_i32(x), clamp_to_i32(y)};
    return g;
}

void widget_placement(shell::AppHandle& app, const WidgetShape& shape) {
    auto window = app.get_window("main");
    if (!window) return;
    auto monitor = window->current_monitor();
    if (!monitor || !*monitor) return;
    const WidgetGeometry g = widget_geometry(shape, **monitor);
    // Size first, then place: the position is worked out from the new size. Each step's
    // error is dropped and the next one still runs.
    (void)window->set_size(g.size);
    (void)window->set_position(g.position);
}

void set_widget_collapsed(shell::AppHandle& app, bool collapsed,
                          std::optional<double> scale_percent) {
    widget_placement(app, collapsed ? WidgetShape::pill() : WidgetShape::square(scale_percent));
}

void update_widget_scale(shell::AppHandle& app, double scale_percent) {
    widget_placement(app, WidgetShape::square(scale_percent));
}

void toggle_window_visibility(shell::AppHandle& app, bool visible) {
    auto window = app.get_window("main");
    if (!window) return;
    if (visible) {
        (void)window->show();
        (void)window->unminimize();
        (void)window->set_focus();
    } else {
        (void)window->hide();
    }
}

}  // namespace corvexa
