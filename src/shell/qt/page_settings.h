#pragma once
// The web view settings the widget relies on beyond the shell's defaults: no new windows and a
// page that keeps its size (no zoom by keys, wheel or pinch). The page paints in CSS pixels
// for a window of a fixed size, so a zoomed page would simply be cut off.
class QWebEnginePage;
class QWebEngineView;

namespace corvexa::shell::qt {

// Chromium switches that the web view needs; added to its start switches before the first
// page exists.
void add_page_switches();

void apply_page_settings(QWebEngineView* view, QWebEnginePage* page);

}  // namespace corvexa::shell::qt
