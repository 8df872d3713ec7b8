#include "shell/qt/quit_flush.h"

#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace corvexa::shell::qt {

void close_page_storage(QWebEngineView* view, QWebEngineProfile* profile) {
    if (view) {
        QWebEnginePage* page = view->page();
        view->setPage(nullptr);
        delete page;
    }
    delete profile;
    // The web engine commits what the storage service still holds when it shuts down, which
    // happens with the application object.
    delete QCoreApplication::instance();
}

}  // namespace corvexa::shell::qt
