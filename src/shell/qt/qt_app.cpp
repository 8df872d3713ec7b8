#include "shell/qt/qt_app.h"

#include <unistd.h>

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWebChannel>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/data_folder.h"
#include "runtime/runtime.h"
#include "shell/qt/asset_scheme.h"
#include "shell/qt/bridge.h"
#include "shell/qt/display_check.h"
#include "shell/qt/drop_events.h"
#include "shell/qt/main_window.h"
#include "shell/qt/origin_guard.h"
#include "shell/qt/page_settings.h"
#include "shell/qt/quit_flush.h"
#include "shell/qt/ui_thread.h"

namespace corvexa::shell::qt {

namespace {

int g_argc = 1;
char g_arg0[] = "corvexa";
char* g_argv[] = {g_arg0, nullptr};

// Answers one page call exactly once, from whichever thread finishes it.
class QtResponder : public Responder {
public:
    QtResponder(QPointer<Bridge> bridge, int id) : bridge_(std::move(bridge)), id_(id) {}
    void resolve(std::string result_json) override { answer(true, std::move(result_json)); }
    void reject(std::string error_text) override { answer(false, json_string(error_text)); }

private:
    void answer(bool ok, std::string payload) {
        if (answered_.exchange(true)) return;
        QPointer<Bridge> bridge = bridge_;
        int id = id_;
        QString text = QString::fromStdString(payload);
        post_to_ui([bridge, id, ok, text] {
            if (bridge) Q_EMIT bridge->answered(id, ok, text);
        });
    }
    QPointer<Bridge> bridge_;
    int id_;
    std::atomic<bool> answered_{false};
};

QString read_resource(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(f.readAll());
}

void add_script(QWebEnginePage* page, const QString& name, const QString& source) {
    QWebEngineScript script;
    script.setName(name);
    script.setSourceCode(source);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    page->scripts().insert(script);
}

}  // namespace

// ---- the window operations ----

Result<void> QtWindow::set_size(PhysicalSize size) {
    post_to_ui([&app = app_, size] {
        if (auto* w = app.main_window())
            w->set_physical_size(static_cast<int>(size.width), static_cast<int>(size.height));
    });
    return {};
}

Result<void> QtWindow::set_position(PhysicalPosition pos) {
    post_to_ui([&app = app_, pos] {
        if (auto* w = app.main_window()) w->set_physical_position(pos.x, pos.y);
    });
    return {};
}

Result<void> QtWindow::show() {
    post_to_ui([&app = app_] {
        if (auto* w = app.main_window()) {
            w->apply_x11_state();
            w->show();
        }
    });
    return {};
}

Result<void> QtWindow::hide() {
    post_to_ui([&app = app_] {
        if (auto* w = app.main_window()) w->hide();
    });
    return {};
}

Result<void> QtWindow::unminimize() {
    post_to_ui([&app = app_] {
        if (auto* w = app.main_window())
            w->setWindowState(w->windowState() & ~Qt::WindowMinimized);
    });
    return {};
}

Result<void> QtWindow::set_focus() {
    post_to_ui([&app = app_] {
        if (auto* w = app.main_window()) {
            w->raise();
            w->activateWindow();
        }
    });
    return {};
}

Result<bool> QtWindow::is_visible() {
    return call_on_ui([&app = app_]() -> Result<bool> {
        auto* w = app.main_window();
        if (!w) return make_error("the window no longer exists");
        return w->isVisible() && !w->isMinimized();
    });
}

Result<std::optional<Monitor>> QtWindow::current_monitor() {
    return call_on_ui([&app = app_]() -> Result<std::optional<Monitor>> {
        auto* w = app.main_window();
        if (!w) return make_error("the window no longer exists");
        QScreen* screen = w->screen();
        if (!screen) return std::optional<Monitor>{};
        const double dpr = screen->devicePixelRatio();
        auto phys = [dpr](int v) { return static_cast<std::int32_t>(std::lround(v * dpr)); };
        auto physu = [dpr](int v) { return static_cast<std::uint32_t>(std::lround(std::max(0, v) * dpr)); };
        const QRect g = screen->geometry();
        const QRect a = screen->availableGeometry();
        Monitor m;
        m.scale_factor = dpr;
        m.position = {phys(g.x()), phys(g.y())};
        m.size = {physu(g.width()), physu(g.height())};
        m.work_area_position = {phys(a.x()), phys(a.y())};
        m.work_area_size = {physu(a.width()), physu(a.height())};
        return std::optional<Monitor>(m);
    });
}

// ---- the handle ----

std::shared_ptr<Window> QtAppHandle::get_window(const std::string& label) {
    return app_.window_for(label);
}
Result<void> QtAppHandle::emit(const std::string& event, std::string payload_json) {
    app_.emit_event(event, std::move(payload_json));
    return {};
}
StateRegistry& QtAppHandle::state() { return app_.state(); }
std::optional<Image> QtAppHandle::default_window_icon() { return app_.context().default_window_icon; }
Result<void> QtAppHandle::create_tray_icon(TrayIconSpec tray) { return app_.create_tray(std::move(tray)); }
void QtAppHandle::on_exit(std::function<void()> hook) { app_.add_exit_hook(std::move(hook)); }
void QtAppHandle::exit(int code) { app_.quit(code); }

// ---- the application ----

QtApp::QtApp(BuilderParts parts, context::AppContext ctx)
    : parts_(std::move(parts)), ctx_(std::move(ctx)) {
    register_app_scheme();
    add_page_switches();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qapp_ = new QApplication(g_argc, g_argv);
    qapp_->setApplicationName(QString::fromStdString(ctx_.identity.product_name));
    qapp_->setApplicationVersion(QString::fromStdString(ctx_.identity.version));
    qapp_->setDesktopFileName("corvexa");
    // The tray keeps the program alive while the widget is hidden.
    qapp_->setQuitOnLastWindowClosed(false);
    handle_ = std::make_shared<QtAppHandle>(*this);
    features_ = std::make_unique<ShellFeatures>(ctx_.grant, feature_parts());
    // Commands block on files, processes and peers: never on the UI thread. One thread, so
    // that the page's calls are carried out one at a time in the order it sent them: a later
    // save or volume step never loses to an earlier one that happened to finish last. The
    // commands that run as tasks hand themselves on to the run time's pool from there.
    dispatch_ = std::make_unique<runtime::Runtime>(1);
    bridge_ = new Bridge([this](int id, QString cmd, QByteArray args, bool bytes) {
        on_page_call(id, cmd, args, bytes);
    });
}

std::shared_ptr<Window> QtApp::window_for(const std::string& label) {
    if (label != "main" || ctx_.windows.empty()) return nullptr;
    return std::make_shared<QtWindow>(*this, label);
}

void QtApp::emit_event(const std::string& event, std::string payload) {
    QPointer<Bridge> bridge = bridge_;
    QString name = QString::fromStdString(event);
    QString text = QString::fromStdString(payload);
    queue_to_ui([bridge, name, text] {
        if (bridge) Q_EMIT bridge->eventFired(name, text);
    });
}

void QtApp::add_exit_hook(std::function<void()> hook) {
    std::lock_guard lock(exit_mu_);
    exit_hooks_.push_back(std::move(hook));
}

void QtApp::quit(int code) {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(exit_mu_);
        hooks.swap(exit_hooks_);
    }
    for (auto& h : hooks) h();
    // The page's last store calls and local-storage writes reach the disk before we go: the
    // web view commits local storage only when its page, profile and engine are shut down.
    features_->flush(std::chrono::seconds(2));
    std::fflush(nullptr);
    auto finish = [this, code] {
        close_page_storage(window_ ? window_->view() : nullptr, profile_);
        std::fflush(nullptr);
        // Nothing of ours is destroyed: workers may still be running.
        _exit(code);
    };
    // A shutdown that does not finish in time must not keep the process alive.
    auto give_up = [code] {
        std::this_thread::sleep_for(std::chrono::seconds(10));
        std::fflush(nullptr);
        _exit(code);
    };
    if (!on_ui_thread()) {
        post_to_ui(finish);
        give_up();
    }
    std::thread(give_up).detach();
    finish();
    __builtin_unreachable();
}

ShellFeatureParts QtApp::feature_parts() {
    ShellFeatureParts fp;
    auto has = [this](Feature f) {
        return std::find(parts_.features.begin(), parts_.features.end(), f) !=
               parts_.features.end();
    };
    if (has(Feature::KeyValueStore))
        fp.stores = std::make_shared<KeyValueStores>(platform::shell_data_dir());
    fp.notifications = has(Feature::Notification);
    fp.toggle_maximize = [this] {
        if (window_) window_->toggle_maximize();
    };
    return fp;
}

void QtApp::on_page_call(int id, const QString& command, const QByteArray& args, bool bytes) {
    // Only the application's own page may use the bridge (see origin_guard.h).
    if (!window_ || !is_app_url(window_->view()->page()->url())) {
        QtResponder(QPointer<Bridge>(bridge_), id)
            .reject(foreign_origin_text(window_ ? window_->view()->page()->url() : QUrl())
                        .toStdString());
        return;
    }
    InvokeCall call;
    call.command = command.toStdString();
    if (bytes) {
        call.payload = std::vector<std::uint8_t>(args.begin(), args.end());
    } else {
        auto read =
            read_call_arguments(call.command, std::string_view(args.constData(), args.size()));
        if (!read) {
            QtResponder(QPointer<Bridge>(bridge_), id).reject(read.error());
            return;
        }
        call.payload = std::move(*read);
    }
    call.app = handle_;
    call.responder = std::make_shared<QtResponder>(QPointer<Bridge>(bridge_), id);
    if (is_shell_command(call.command)) {
        features_->handle(call, "main");
        return;
    }
    auto handler = parts_.handler;
    dispatch_->spawn([handler, call = std::move(call)]() mutable {
        if (!handler || !handler(call)) call.responder->reject(unknown_command_text(call.command));
    });
}

void QtApp::deliver_window_event(const WindowEvent& ev) {
    auto w = window_for("main");
    if (!w) return;
    for (auto& l : parts_.window_listeners) l(*w, *handle_, ev);
}

void QtApp::create_main_window() {
    const context::WindowConfig* cfg = nullptr;
    for (const auto& w : ctx_.windows)
        if (w.create) cfg = &w;
    if (!cfg) return;

    auto dir = platform::shell_data_dir();
    if (dir) {
        profile_ = new QWebEngineProfile(QString::fromStdString(ctx_.identity.identifier), qapp_);
        profile_->setPersistentStoragePath(QString::fromStdString((*dir / "webview").string()));
        profile_->setCachePath(QString::fromStdString((*dir / "webview-cache").string()));
    } else {
        profile_ = new QWebEngineProfile(qapp_);
    }
    profile_->installUrlSchemeHandler(kScheme, new AssetSchemeHandler(ctx_.assets, profile_));

    window_ = new MainWindow(*cfg, [this](const WindowEvent& ev) { deliver_window_event(ev); });
    auto* page = new GuardedPage(profile_, window_->view());
    if (cfg->transparent) page->setBackgroundColor(Qt::transparent);
    // The page holds its scripts rather than the profile: a renderer started after the old one
    // died is handed the page's scripts, not the profile's.
    add_script(page, "qwebchannel", read_resource(":/qtwebchannel/qwebchannel.js"));
    if (std::getenv("QTWEBENGINE_REMOTE_DEBUGGING"))
        add_script(page, "devtools-flag", "window.__CORVEXA_DEVTOOLS__ = true;");
    auto* s = page->settings();
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, !cfg->javascript_disabled);
    s->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, true);
    s->setAttribute(QWebEngineSettings::JavascriptCanPaste, true);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, true);
    channel_ = new QWebChannel(page);
    channel_->registerObject("corvexa", bridge_);
    page->setWebChannel(channel_, QWebEngineScript::MainWorld);
    window_->view()->setPage(page);
    apply_page_settings(window_->view(), page);
    if (cfg->drag_drop_enabled)
        new DropEvents(window_->view(), [this](const std::string& event, std::string payload) {
            emit_event(event, std::move(payload));
        });
    const QUrl start_url(QString("%1://%2/%3").arg(kScheme, kHost, QString::fromStdString(cfg->url)));
    // A page whose renderer died (killed, out of memory, a crash in the engine) would stay blank
    // while the program runs on; it is loaded anew, a second later, so that a renderer dying
    // at once again cannot spin.
    QObject::connect(
        page, &QWebEnginePage::renderProcessTerminated, page,
        [page, start_url](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status == QWebEnginePage::NormalTerminationStatus) return;
            QTimer::singleShot(1000, page, [page, start_url] { page->setUrl(start_url); });
        });
    window_->view()->setUrl(start_url);

    (void)window_->winId();  // the native window exists before it is first shown
    if (cfg->visible) {
        window_->apply_x11_state();
        window_->show();
        if (cfg->focus) {
            window_->raise();
            window_->activateWindow();
        }
    }
}

Result<void> QtApp::create_tray(TrayIconSpec tray) {
    auto* menu = new QMenu();
    auto handle = handle_;
    auto on_menu = tray.on_menu_event;
    for (const auto& item : tray.menu) {
        if (item.separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(QString::fromStdString(item.text));
        a->setEnabled(item.enabled);
        if (item.accelerator) a->setShortcut(QKeySequence(QString::fromStdString(*item.accelerator)));
        const std::string id = item.id;
        QObject::connect(a, &QAction::triggered, [handle, on_menu, id] {
            if (on_menu) on_menu(*handle, id);
        });
    }
    tray_ = new QSystemTrayIcon(qapp_);
    tray_->setContextMenu(menu);
    tray_->setToolTip(QString::fromStdString(tray.tooltip));
    if (tray.icon && tray.icon->width > 0) {
        QImage img(tray.icon->rgba.data(), static_cast<int>(tray.icon->width),
                   static_cast<int>(tray.icon->height), QImage::Format_RGBA8888);
        tray_->setIcon(QIcon(QPixmap::fromImage(img.copy())));
    }
    auto on_icon = tray.on_icon_event;
    QObject::connect(tray_, &QSystemTrayIcon::activated,
                     [handle, on_icon, menu](QSystemTrayIcon::ActivationReason reason) {
                         TrayIconEvent ev;
                         if (reason == QSystemTrayIcon::Trigger) {
                             ev.kind = IconEventKind::Click;
                             ev.button = MouseButton::Left;
                             ev.state = ButtonState::Up;
                             if (on_icon) on_icon(*handle, ev);
                             // The menu opens on the release of either button, at the cursor.
                             menu->popup(QCursor::pos());
                         } else if (reason == QSystemTrayIcon::DoubleClick) {
                             ev.kind = IconEventKind::DoubleClick;
                             if (on_icon) on_icon(*handle, ev);
                         } else if (reason == QSystemTrayIcon::MiddleClick) {
                             ev.kind = IconEventKind::Click;
                             ev.button = MouseButton::Middle;
                             if (on_icon) on_icon(*handle, ev);
                         }
                     });
    // Without a notification-area host the icon is simply not seen; the program runs on.
    tray_->show();
    return {};
}

void QtApp::run(std::function<void(int)> on_run_event) {
    create_main_window();
    QTimer::singleShot(0, qapp_, [this] {
        if (!parts_.setup) return;
        auto r = parts_.setup(handle_);
        if (!r) {
            std::fprintf(stderr, "Failed to setup app: error encountered during setup hook: %s\n",
                         r.error().c_str());
            std::fflush(stderr);
            _exit(101);
        }
    });
    int code = qapp_->exec();
    if (on_run_event) on_run_event(code);
    quit(code);
}

// ---- the builder ----

namespace {

class QtBuilder : public Builder {
public:
    QtBuilder() { parts_.state = std::make_shared<StateRegistry>(); }
    void add_feature(Feature f) override { parts_.features.push_back(f); }
    StateRegistry& state() override { return *parts_.state; }
    void setup(SetupHook hook) override { parts_.setup = std::move(hook); }
    void on_window_event(WindowEventListener l) override {
        parts_.window_listeners.push_back(std::move(l));
    }
    void invoke_handler(CommandHandler h) override { parts_.handler = std::move(h); }
    Result<std::unique_ptr<App>> build(context::AppContext ctx) override {
        if (ctx.windows.empty()) return make_error("the context names no window");
        if (auto why = unreachable_display()) return make_error(*why);
        return std::unique_ptr<App>(new QtApp(std::move(parts_), std::move(ctx)));
    }

private:
    BuilderParts parts_;
};

}  // namespace

}  // namespace corvexa::shell::qt

namespace corvexa::shell {
std::unique_ptr<Builder> make_builder() { return std::make_unique<qt::QtBuilder>(); }
}  // namespace corvexa::shell
