#pragma once
// The notification-area icon with its menu: menu entries and clicks go to the program's
// handlers with the application handle.
#include <memory>

#include "shell/api/app_handle.h"

class QObject;
class QSystemTrayIcon;

namespace corvexa::shell::qt {

// Creates and shows the icon (UI thread). Without a notification-area host the icon is
// simply not seen; the program runs on.
QSystemTrayIcon* make_tray_icon(QObject* parent, std::shared_ptr<AppHandle> handle,
                                TrayIconSpec tray);

}  // namespace corvexa::shell::qt
