#include "shell/qt/origin_guard.h"

#include <QtGlobal>

#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
#include <QWebEnginePermission>
#endif

#include "shell/qt/asset_scheme.h"

namespace corvexa::shell::qt {

bool is_app_url(const QUrl& url) {
    return url.scheme() == QLatin1String(kScheme) && url.host() == QLatin1String(kHost) &&
           url.port() == -1 && url.userInfo().isEmpty();
}

QString foreign_origin_text(const QUrl& url) {
    return QStringLiteral("calls are accepted only from the application's own pages, not from ") +
           url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                        QUrl::RemoveUserInfo)
               .toString();
}

GuardedPage::GuardedPage(QWebEngineProfile* profile, QObject* parent)
    : QWebEnginePage(profile, parent) {
    // Left unanswered, a request stays pending for as long as the page lives. Qt 6.8 hands the
    // request over as an object of its own and deprecates the older signal.
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    connect(this, &QWebEnginePage::permissionRequested, this,
            [](QWebEnginePermission permission) { permission.deny(); });
#else
    connect(this, &QWebEnginePage::featurePermissionRequested, this,
            [this](const QUrl& origin, Feature feature) {
                setFeaturePermission(origin, feature, PermissionDeniedByUser);
            });
#endif
}

bool GuardedPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool main_frame) {
    // Subframes have no bridge; what they show is the page's own business.
    return !main_frame || is_app_url(url);
}

QWebEnginePage* GuardedPage::createWindow(WebWindowType) {
    return nullptr;
}

}  // namespace corvexa::shell::qt
