#pragma once
// The web view's profile and the page of window `main`: where the page keeps its storage, the
// scripts it is handed, its channel to the native side, and its reload after a renderer died.
#include "context/app_context.h"

class QObject;
class QWebEngineProfile;

namespace corvexa::shell::qt {

class MainWindow;

// The profile: storage and cache in the shell's data folder (kept in memory when there is
// none), the application's own scheme served from the embedded assets.
QWebEngineProfile* make_profile(const context::AppContext& ctx, QObject* parent);

// Gives `window` its page on `profile`, with `channel_object` registered as "corvexa" on the
// page's web channel, and starts loading the window's address.
void load_main_page(MainWindow& window, QWebEngineProfile* profile, QObject* channel_object);

}  // namespace corvexa::shell::qt
