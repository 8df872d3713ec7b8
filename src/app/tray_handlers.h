#pragma once
// What the notification-area icon and its menu do.
#include <string>

#include "shell/api/app_handle.h"
#include "shell/api/tray.h"

namespace corvexa {

// "show": the square at 100 %, shown, restored and focused; "pill": the pill, shown and
// restored without focus; "hide"; "quit": the program's quit path with code 0. Any other
// identifier does nothing.
void handle_tray_menu_event(shell::AppHandle& app, const std::string& menu_id);

// The release of the left button shows (restored and focused) a hidden window and hides a
// visible one, without changing its shape; every other icon event is ignored.
void handle_tray_icon_event(shell::AppHandle& app, const shell::TrayIconEvent& event);

}  // namespace corvexa
