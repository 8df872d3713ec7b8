/*
 * Builds the tray icon from the program's spec: one menu entry per item, each reporting its id to
 * the menu handler, and icon activations turned into click events for the icon handler. Every
 * callback holds its own copy of the application handle and the handler, so they stay valid after
 * `tray` is gone.
 */
#include "shell/qt/tray_icon.h"

#include <QAction>
#include <QCursor>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QSystemTrayIcon>

namespace corvexa::shell::qt {

QSystemTrayIcon* make_tray_icon(QObject* parent, std::shared_ptr<AppHandle> handle,
                                TrayIconSpec tray) {
    auto* menu = new QMenu();
    auto on_menu = tray.on_menu_event;
    for (const auto& item : tray.menu) {
        // A separator has no text, state or id, so nothing else of the item is read.
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(item.text));
        a->setEnabled(item.enabled);
        if (item.accelerator)
            a->setShortcut(QKeySequence(QString::fromStdString(*item.accelerator)));
        // Each entry's lambda keeps its own copy of the id, so two items with the same id report
        // the same string.
        const std::string id = item.id;
        QObject::connect(a, &QAction::triggered, [handle, on_menu, id] {
            if (on_menu) on_menu(*handle, id);
        });
    }
    auto* icon = new QSystemTrayIcon(parent);
    icon->setContextMenu(menu);
    icon->setToolTip(QString::fromStdString(tray.tooltip));
    // A zero width means there are no pixels to show, and the icon is left without an image.
    if (tray.icon && tray.icon->width > 0) {
        QImage img(tray.icon->rgba.data(), static_cast<int>(tray.icon->width),
                   static_cast<int>(tray.icon->height), QImage::Format_RGBA8888);
        // The QImage only wraps the spec's pixel buffer. The copy gives the pixmap its own pixels,
        // since that buffer goes away with `tray`.
        icon->setIcon(QIcon(QPixmap::fromImage(img.copy())));
    }
    auto on_icon = tray.on_icon_event;
    QObject::connect(icon, &QSystemTrayIcon::activated,
                     [handle, on_icon, menu](QSystemTrayIcon::ActivationReason reason) {
                         TrayIconEvent ev;
                         if (reason == QSystemTrayIcon::Trigger) {
                             ev.kind = IconEventKind::Click;
                             ev.button = MouseButton::Left;
                             ev.state = ButtonState::Up;
                             if (on_icon) on_icon(*handle, ev);
                             // The menu opens on the release of either button, at the cursor.
                             menu->popup(QCursor::pos());
                         } else if (reason == QSystemTrayIcon::DoubleClick) {
                             // The button and state keep the event's default values here.
                             ev.kind = IconEventKind::DoubleClick;
                             if (on_icon) on_icon(*handle, ev);
                         } else if (reason == QSystemTrayIcon::MiddleClick) {
                             ev.kind = IconEventKind::Click;
                             ev.button = MouseButton::Middle;
                             if (on_icon) on_icon(*handle, ev);
                         }
                     });
    icon->show();
    return icon;
}

}  // namespace corvexa::shell::qt
