/*
 * Carries out the program's operations on window `main` on the UI thread. Commands are posted and
 * return success at once, while queries block until the UI thread answers. Each call looks up the
 * window through the stored getter only when it runs there, so without a window a command does
 * nothing and a query returns an error.
 */
#include "shell/qt/window_ops.h"

#include <QScreen>
#include <algorithm>
#include <cmath>

#include "shell/qt/main_window.h"
#include "shell/qt/ui_thread.h"

namespace corvexa::shell::qt {

Result<void> QtWindow::set_size(PhysicalSize size) {
    // Success is returned before the resize runs, so a missing window is not reported.
    post_to_ui([window = window_, size] {
        if (auto* w = window())
            w->set_physical_size(static_cast<int>(size.width), static_cast<int>(size.height));
    });
    return {};
}

Result<void> QtWindow::set_position(PhysicalPosition pos) {
    post_to_ui([window = window_, pos] {
        if (auto* w = window()) w->set_physical_position(pos.x, pos.y);
    });
    return {};
}

Result<void> QtWindow::show() {
    post_to_ui([window = window_] {
        if (auto* w = window()) {
            w->apply_x11_state();
            w->show();
        }
    });
    return {};
}

Result<void> QtWindow::hide() {
    post_to_ui([window = window_] {
        if (auto* w = window()) w->hide();
    });
    return {};
}

Result<void> QtWindow::unminimize() {
    post_to_ui([window = window_] {
        // Only the minimized bit is cleared, so a window that was maximized before comes back
        // maximized.
        if (auto* w = window()) w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    });
    return {};
}

Result<void> QtWindow::set_focus() {
    post_to_ui([window = window_] {
        if (auto* w = window()) {
            w->raise();
            w->activateWindow();
        }
    });
    return {};
}

Result<bool> QtWindow::is_visible() {
    return call_on_ui([window = window_]() -> Result<bool> {
        auto* w = window();
        if (!w) return make_error("the window no longer exists");
        // A minimized window counts as hidden here.
        return w->isVisible() && !w->isMinimized();
    });
}

Result<std::optional<Monitor>> QtWindow::current_monitor() {
    return call_on_ui([window = window_]() -> Result<std::optional<Monitor>> {
        auto* w = window();
        if (!w) return make_error("the window no longer exists");
        QScreen* screen = w->screen();
        if (!screen) return std::optional<Monitor>{};
        // Qt gives screen geometry in logical pixels. Each value is scaled by the ratio and
        // rounded: a width of 1280 at 1.5 gives 1920.
        const double dpr = screen->devicePixelRatio();
        auto phys = [dpr](int v) { return static_cast<std::int32_t>(std::lround(v * dpr)); };
        // Sizes are unsigned, so a negative width or height is clamped to 0 before scaling.
        auto physu = [dpr](int v) {
            return static_cast<std::uint32_t>(std::lround(std::max(0, v) * dpr));
        };
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        Monitor m;
        m.scale_factor = dpr;
        m.position = {phys(g.x()), phys(g.y())};
        m.size = {physu(g.width()), physu(g.height())};
        m.work_area_position = {phys(a.x()), phys(a.y())};
        m.work_area_size = {physu(a.width()), physu(a.height())};
        return std::optional<Monitor>(m);
    });
}

}  // namespace corvexa::shell::qt
