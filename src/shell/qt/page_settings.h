#pragma once
// The web view's switches and page settings, in one place: scripts as the window asks, sound
// without a gesture, the clipboard, local storage, no new windows, and a page that keeps its
// size (no zoom by keys, wheel or pinch). The page paints in CSS pixels for a window of a
// fixed size, so a zoomed page would simply be cut off.
#include "context/app_context.h"

class QWebEnginePage;
class QWebEngineView;

namespace corvexa::shell::qt {

// Chromium switches that the web view needs; added to its start switches before the first
// page exists.
void add_page_switches();

// Settles `page`, shown in `view`, for the window `config`.
void apply_page_settings(QWebEngineView* view, QWebEnginePage* page,
                         const context::WindowConfig& config);

}  // namespace corvexa::shell::qt
