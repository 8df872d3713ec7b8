#include "shell/qt/web_page.h"

#include <QFile>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>
#include <cstdlib>

#include "platform/data_folder.h"
#include "shell/qt/asset_scheme.h"
#include "shell/qt/main_window.h"
#include "shell/qt/origin_guard.h"
#include "shell/qt/page_settings.h"

namespace corvexa::shell::qt {

namespace {

QString read_resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void add_script(QWebEnginePage* page, const QString& name, const QString& source,
                QWebEngineScript::ScriptWorldId world = QWebEngineScript::MainWorld) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(world);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

// A navigation that needs no request (about:blank, about:srcdoc) commits without the engine
// asking the page's navigation guard, and leaves a blank widget behind. The main frame's own
// document refuses every navigation that would leave the application's origin; it runs apart
// from the page's scripts, which can neither see nor undo it.
QString stay_on_origin_script() {
    return QStringLiteral(R"((() => {
  if (window !== window.top || !window.navigation) return;
  window.navigation.addEventListener('navigate', (event) => {
    let ours = false;
    try {
      const to = new URL(event.destination.url);
      ours = to.protocol === '%1:' && to.host === '%2' && to.username === '' && to.password === '';
    } catch (_) {}
    if (!ours && event.cancelable) event.preventDefault();
  });
})();)")
        .arg(kScheme, kHost);
}

}  // namespace

QWebEngineProfile* make_profile(const context::AppContext& ctx, QObject* parent) {
    QWebEngineProfile* profile = nullptr;
    if (auto dir = platform::shell_data_dir()) {
        profile = new QWebEngineProfile(QString::fromStdString(ctx.identity.identifier), parent);
        profile->setPersistentStoragePath(QString::fromStdString((*dir / "webview").string()));
        profile->setCachePath(QString::fromStdString((*dir / "webview-cache").string()));
    } else {
        profile = new QWebEngineProfile(parent);
    }
    profile->installUrlSchemeHandler(kScheme, new AssetSchemeHandler(ctx.assets, profile));
    return profile;
}

void load_main_page(MainWindow& window, QWebEngineProfile* profile, QObject* channel_object) {
    const context::WindowConfig& cfg = window.config();
    auto* page = new GuardedPage(profile, window.view());
    if (cfg.transparent) page->setBackgroundColor(Qt::transparent);
    // The page holds its scripts rather than the profile: a renderer started after the old one
    // died is handed the page's scripts, not the profile's.
    add_script(page, "qwebchannel", read_resource(":/qtwebchannel/qwebchannel.js"));
    add_script(page, "stay-on-origin", stay_on_origin_script(), QWebEngineScript::ApplicationWorld);
    if (std::getenv("QTWEBENGINE_REMOTE_DEBUGGING"))
        add_script(page, "devtools-flag", "window.__CORVEXA_DEVTOOLS__ = true;");
    auto* channel = new QWebChannel(page);
    channel->registerObject("corvexa", channel_object);
    page->setWebChannel(channel, QWebEngineScript::MainWorld);
    window.view()->setPage(page);
    apply_page_settings(window.view(), page, cfg);
    const QUrl start_url(
        QString("%1://%2/%3").arg(kScheme, kHost, QString::fromStdString(cfg.url)));
    // A page whose renderer died (killed, out of memory, a crash in the engine) would stay blank
    // while the program runs on; it is loaded anew, a second later, so that a renderer dying
    // at once again cannot spin.
    QObject::connect(page, &QWebEnginePage::renderProcessTerminated, page,
                     [page, start_url](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                         if (status == QWebEnginePage::NormalTerminationStatus) return;
                         QTimer::singleShot(1000, page,
                                            [page, start_url] { page->setUrl(start_url); });
                     });
    window.view()->setUrl(start_url);
}

}  // namespace corvexa::shell::qt
