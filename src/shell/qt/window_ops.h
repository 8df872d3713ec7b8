#pragma once
// The shell's window operations on window `main`, from any thread: changes are queued for the
// UI thread, questions wait for its answer.
#include <functional>
#include <string>

#include "shell/api/window.h"

namespace corvexa::shell::qt {

class MainWindow;

class QtWindow : public Window {
  public:
    // `window` gives the window on the UI thread, or null once it is gone.
    QtWindow(std::string label, std::function<MainWindow*()> window)
        : label_(std::move(label)), window_(std::move(window)) {}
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
    std::string label_;
    std::function<MainWindow*()> window_;
};

}  // namespace corvexa::shell::qt
