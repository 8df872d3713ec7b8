#pragma once
// The Qt implementation of the shell: the builder, the application's start and quit, and the
// handle through which the program reaches window `main`, events, state and the tray. The
// window operations, the tray icon, the page's channel and the page itself live beside it
// (window_ops.h, tray_icon.h, page_channel.h, web_page.h).
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/api/builder.h"
#include "shell/features/shell_features.h"

class QApplication;
class QSystemTrayIcon;
class QWebEngineProfile;

namespace corvexa::shell::qt {

class MainWindow;
class PageChannel;
class QtApp;

class QtAppHandle : public AppHandle {
  public:
    explicit QtAppHandle(QtApp& app) : app_(app) {}
    std::shared_ptr<Window> get_window(const std::string& label) override;
    Result<void> emit(const std::string& event, std::string payload_json) override;
    StateRegistry& state() override;
    std::optional<Image> default_window_icon() override;
    Result<void> create_tray_icon(TrayIconSpec tray) override;
    void on_exit(std::function<void()> hook) override;
    [[noreturn]] void exit(int code) override;

  private:
    QtApp& app_;
};

struct BuilderParts {
    std::vector<Feature> features;
    std::shared_ptr<StateRegistry> state;
    SetupHook setup;
    std::vector<WindowEventListener> window_listeners;
    CommandHandler handler;
    CallLanes lanes;
};

class QtApp : public App {
  public:
    QtApp(BuilderParts parts, context::AppContext ctx);
    AppHandlePtr handle() override { return handle_; }
    [[noreturn]] void run(std::function<void(int)> on_run_event) override;

    // For the handle (UI thread unless said otherwise).
    std::shared_ptr<Window> window_for(const std::string& label);
    void emit_event(const std::string& event, std::string payload);  // any thread
    StateRegistry& state() { return *parts_.state; }
    const context::AppContext& context() const { return ctx_; }
    Result<void> create_tray(TrayIconSpec tray);
    void add_exit_hook(std::function<void()> hook);
    [[noreturn]] void quit(int code);

  private:
    // The page's calls sent so far, the quit hooks and the shell's stores, on disk.
    void run_quit_saves();
    // From here on an exit() of the process (the toolkit's, when the X server goes away)
    // runs the quit's saves first.
    void end_on_exit();
    void create_main_window();
    ShellFeatureParts feature_parts();
    void deliver_window_event(const WindowEvent& ev);

    BuilderParts parts_;
    context::AppContext ctx_;
    std::shared_ptr<QtAppHandle> handle_;
    QApplication* qapp_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    MainWindow* window_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<ShellFeatures> features_;
    std::unique_ptr<PageChannel> channel_;
    std::mutex exit_mu_;
    std::mutex quit_saves_mu_;
    std::vector<std::function<void()>> exit_hooks_;
};

}  // namespace corvexa::shell::qt
