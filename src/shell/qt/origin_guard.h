#pragma once
// Only the application's own pages reach the script interface, which can write files and
// start programs: the view's main frame never leaves the application's origin (an outside
// link does nothing), the page opens no windows, and a call that arrives while the main frame
// shows anything else is refused. Subframes get no transport from Qt's web channel at all.
// The page needs no camera, microphone, screen, position, pointer lock or web notification
// (desktop notifications go through the shell): such a request is refused at once. Nor may it
// read the clipboard or write to it unless the user has just pressed something.
#include <QUrl>
#include <QWebEnginePage>

namespace corvexa::shell::qt {

// Whether `url` belongs to the application's own origin (corvexa://app).
bool is_app_url(const QUrl& url);

// The refusal for a call from another origin.
QString foreign_origin_text(const QUrl& url);

class GuardedPage : public QWebEnginePage {
    Q_OBJECT
  public:
    GuardedPage(QWebEngineProfile* profile, QObject* parent);

  protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool main_frame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace corvexa::shell::qt
