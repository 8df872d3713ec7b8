#pragma once
// Quitting ends the process at once (_exit), but the web view writes the page's local storage
// with a delay: without an orderly close of the page and its profile the user's last edits
// (notes, shelf, goals, the tab) would be lost.
class QWebEngineProfile;
class QWebEngineView;

namespace corvexa::shell::qt {

// Closes the view's page, the profile and the application object (which shuts the web engine
// down) so that their pending storage writes are committed. UI thread only; afterwards the
// thread must end the process and never return into Qt.
void close_page_storage(QWebEngineView* view, QWebEngineProfile* profile);

}  // namespace corvexa::shell::qt
