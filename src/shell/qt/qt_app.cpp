#include "shell/qt/qt_app.h"

#include <stdlib.h>
#include <unistd.h>

#include <QApplication>
#include <QTimer>
#include <QWebEngineView>
#include <algorithm>
#include <cstdio>
#include <thread>

#include "platform/data_folder.h"
#include "shell/qt/asset_scheme.h"
#include "shell/qt/bridge.h"
#include "shell/qt/display_check.h"
#include "shell/qt/drop_events.h"
#include "shell/qt/main_window.h"
#include "shell/qt/page_channel.h"
#include "shell/qt/page_settings.h"
#include "shell/qt/quit_flush.h"
#include "shell/qt/tray_icon.h"
#include "shell/qt/ui_thread.h"
#include "shell/qt/web_page.h"
#include "shell/qt/window_ops.h"

namespace corvexa::shell::qt {

namespace {

int g_argc = 1;
char g_arg0[] = "corvexa";
char* g_argv[] = {g_arg0, nullptr};

// What must precede the toolkit's application object: the app's URL scheme, the page's engine
// switches (an environment change, so made before other threads run) and the shared GL
// contexts the web view needs. Once per process.
void prepare_toolkit() {
    static bool done = false;
    if (done) return;
    done = true;
    register_app_scheme();
    add_page_switches();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
}

QApplication* toolkit_app() {
    prepare_toolkit();
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    return new QApplication(g_argc, g_argv);
}

}  // namespace

// ---- the handle ----

std::shared_ptr<Window> QtAppHandle::get_window(const std::string& label) {
    return app_.window_for(label);
}
Result<void> QtAppHandle::emit(const std::string& event, std::string payload_json) {
    app_.emit_event(event, std::move(payload_json));
    return {};
}
StateRegistry& QtAppHandle::state() {
    return app_.state();
}
std::optional<Image> QtAppHandle::default_window_icon() {
    return app_.context().default_window_icon;
}
Result<void> QtAppHandle::create_tray_icon(TrayIconSpec tray) {
    return app_.create_tray(std::move(tray));
}
void QtAppHandle::on_exit(std::function<void()> hook) {
    app_.add_exit_hook(std::move(hook));
}
void QtAppHandle::exit(int code) {
    app_.quit(code);
}

// ---- the application ----

QtApp::QtApp(BuilderParts parts, context::AppContext ctx)
    : parts_(std::move(parts)), ctx_(std::move(ctx)) {
    qapp_ = toolkit_app();
    qapp_->setApplicationName(QString::fromStdString(ctx_.identity.product_name));
    qapp_->setApplicationVersion(QString::fromStdString(ctx_.identity.version));
    qapp_->setDesktopFileName("corvexa");
    // The tray keeps the program alive while the widget is hidden.
    qapp_->setQuitOnLastWindowClosed(false);
    handle_ = std::make_shared<QtAppHandle>(*this);
    features_ = std::make_unique<ShellFeatures>(ctx_.grant, feature_parts());
    channel_ = std::make_unique<PageChannel>(parts_.handler, *features_, handle_, parts_.lanes);
}

std::shared_ptr<Window> QtApp::window_for(const std::string& label) {
    if (label != "main" || ctx_.windows.empty()) return nullptr;
    return std::make_shared<QtWindow>(label, [this] { return window_; });
}

void QtApp::emit_event(const std::string& event, std::string payload) {
    channel_->emit_event(event, std::move(payload));
}

void QtApp::add_exit_hook(std::function<void()> hook) {
    std::lock_guard lock(exit_mu_);
    exit_hooks_.push_back(std::move(hook));
}

void QtApp::run_quit_saves() {
    // A second quit (a signal during the tray's) waits for the first one's saves.
    std::lock_guard saving(quit_saves_mu_);
    // The page's calls sent before the quit are carried out first (a save of the page's among
    // them), within a bound: one that hangs must not keep the program alive.
    (void)channel_->drain(std::chrono::seconds(2));
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(exit_mu_);
        hooks.swap(exit_hooks_);
    }
    for (auto& h : hooks) h();
    // The page's last store calls reach the disk before we go.
    features_->flush(std::chrono::seconds(2));
    std::fflush(nullptr);
}

void QtApp::quit(int code) {
    run_quit_saves();
    // The web view commits local storage only when its page, profile and engine are shut down.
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

    profile_ = make_profile(ctx_, qapp_);
    window_ = new MainWindow(*cfg, [this](const WindowEvent& ev) { deliver_window_event(ev); });
    load_main_page(*window_, profile_, channel_->bridge());
    channel_->set_view(window_->view());
    if (cfg->drag_drop_enabled)
        new DropEvents(window_->view(), [this](const std::string& event, std::string payload) {
            emit_event(event, std::move(payload));
        });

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
    tray_ = make_tray_icon(qapp_, handle_, std::move(tray));
    return {};
}

void QtApp::end_on_exit() {
    // The toolkit ends the process with exit() when the X server goes away ("The X11
    // connection broke"), without the quit hooks: a session that ended before its signal
    // reached us, or a crashed X server, would lose what the tracker counted since its last
    // save. Every exit() here is such an end (our own quit ends with _exit): the quit's saves
    // run, and the process ends with the same code, at once, so that no destructor of a
    // static races a worker.
    static QtApp* app = nullptr;
    app = this;
    ::on_exit(
        [](int code, void*) {
            // Saves that do not finish in time must not keep the process alive.
            std::thread([code] {
                std::this_thread::sleep_for(std::chrono::seconds(10));
                _exit(code);
            }).detach();
            if (app) app->run_quit_saves();
            _exit(code);
        },
        nullptr);
}

void QtApp::run(std::function<void(int)> on_run_event) {
    create_main_window();
    QTimer::singleShot(0, qapp_, [this] {
        if (parts_.setup) {
            auto r = parts_.setup(handle_);
            if (!r) {
                std::fprintf(stderr,
                             "Failed to setup app: error encountered during setup hook: %s\n",
                             r.error().c_str());
                std::fflush(stderr);
                _exit(101);
            }
        }
        // After the start-up, so that the statics it made are still there when it runs.
        end_on_exit();
    });
    int code = qapp_->exec();
    if (on_run_event) on_run_event(code);
    quit(code);
}

// ---- the builder ----

namespace {

class QtBuilder : public Builder {
  public:
    QtBuilder() {
        parts_.state = std::make_shared<StateRegistry>();
        prepare_toolkit();
    }
    void add_feature(Feature f) override { parts_.features.push_back(f); }
    StateRegistry& state() override { return *parts_.state; }
    void setup(SetupHook hook) override { parts_.setup = std::move(hook); }
    void on_window_event(WindowEventListener l) override {
        parts_.window_listeners.push_back(std::move(l));
    }
    void invoke_handler(CommandHandler h) override { parts_.handler = std::move(h); }
    void call_lanes(CallLanes lanes) override { parts_.lanes = std::move(lanes); }
    void start_toolkit() override {
        if (display_ok_) return;
        // Without a display the toolkit would end the process itself: build() reports it.
        if (unreachable_display()) return;
        display_ok_ = true;
        (void)toolkit_app();
    }
    Result<std::unique_ptr<App>> build(context::AppContext ctx) override {
        if (ctx.windows.empty()) return make_error("the context names no window");
        if (!display_ok_)
            if (auto why = unreachable_display()) return make_error(*why);
        return std::unique_ptr<App>(new QtApp(std::move(parts_), std::move(ctx)));
    }

  private:
    BuilderParts parts_;
    bool display_ok_ = false;  // checked, and the toolkit started on it
};

}  // namespace

}  // namespace corvexa::shell::qt

namespace corvexa::shell {
std::unique_ptr<Builder> make_builder() {
    return std::make_unique<qt::QtBuilder>();
}
}  // namespace corvexa::shell
