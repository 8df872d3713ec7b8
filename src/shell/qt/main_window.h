#pragma once
// Window `main`: a frameless, transparent, always-on-top top-level widget holding the web view.
#include <QWidget>
#include <functional>

#include "context/app_context.h"
#include "shell/api/builder.h"

class QWebEngineView;

namespace corvexa::shell::qt {

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    using EventSink = std::function<void(const WindowEvent&)>;

    MainWindow(const context::WindowConfig& config, EventSink sink);
    QWebEngineView* view() const { return view_; }
    const context::WindowConfig& config() const { return config_; }

    // Keeps the window out of the taskbar and pager; applied before every mapping, since the
    // window manager drops the state when the window is withdrawn.
    void apply_x11_state();

    // Physical-pixel geometry (the program's unit) for the shell's window operations.
    void set_physical_size(int w, int h);
    void set_physical_position(int x, int y);

    // The page's maximize toggle; a window that cannot be resized stays as it is.
    void toggle_maximize();

  protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

  private:
    context::WindowConfig config_;
    EventSink sink_;
    QWebEngineView* view_ = nullptr;
};

}  // namespace corvexa::shell::qt
