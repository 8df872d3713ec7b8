#pragma once
// The Qt implementation of the shell: builder, application, handle and window operations.
#include <QPointer>
#include <memory>
#include <mutex>
#include <vector>

#include "shell/api/builder.h"
#include "shell/features/shell_features.h"

class QApplication;
class QSystemTrayIcon;
class QWebChannel;
class QWebEngineProfile;

namespace corvexa::runtime {
class Runtime;
}

namespace corvexa::shell::qt {

class Bridge;
class MainWindow;
class QtApp;

class QtWindow : public Window {
public:
    QtWindow(QtApp& app, std::string label) : app_(app), label_(std::move(label)) {}
    std::string label() const override { return label_; }
    Result<void> set_size(PhysicalSize size) override;
    Result<void> set_position(PhysicalPosition pos) override;
    Result<void> show() override;
    Result<void> hide() override;
    Result<void> unminimize() override;
    Result<void> set_focus() override;
    Result<bool> is_visible() override;
    Result<std::optional<Monitor>> current_monitor() override;

private:
    QtApp& app_;
    std::string label_;
};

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
};

class QtApp : public App {
public:
    QtApp(BuilderParts parts, context::AppContext ctx);
    AppHandlePtr handle() override { return handle_; }
    [[noreturn]] void run(std::function<void(int)> on_run_event) override;

    // For the handle and the windows (UI thread unless said otherwise).
    MainWindow* main_window() const { return window_; }
    std::shared_ptr<Window> window_for(const std::string& label);
    void emit_event(const std::string& event, std::string payload);  // any thread
    StateRegistry& state() { return *parts_.state; }
    const context::AppContext& context() const { return ctx_; }
    Result<void> create_tray(TrayIconSpec tray);
    void add_exit_hook(std::function<void()> hook);
    [[noreturn]] void quit(int code);

private:
    void create_main_window();
    ShellFeatureParts feature_parts();
    void on_page_call(int id, const QString& command, const QByteArray& args, bool bytes);
    void deliver_window_event(const WindowEvent& ev);

    BuilderParts parts_;
    context::AppContext ctx_;
    std::shared_ptr<QtAppHandle> handle_;
    QApplication* qapp_ = nullptr;
    QWebEngineProfile* profile_ = nullptr;
    MainWindow* window_ = nullptr;
    Bridge* bridge_ = nullptr;
    QWebChannel* channel_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    std::unique_ptr<ShellFeatures> features_;
    std::unique_ptr<runtime::Runtime> dispatch_;
    std::mutex exit_mu_;
    std::vector<std::function<void()>> exit_hooks_;
};

}  // namespace corvexa::shell::qt
