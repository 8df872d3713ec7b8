#pragma once
// Test doubles of the shell's application handle and window: they record every operation in
// the order issued, and each operation can be made to fail.
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "shell/api/app_handle.h"

namespace corvexa::fakes {

class FakeWindow : public shell::Window {
  public:
    explicit FakeWindow(std::string label = "main") : label_(std::move(label)) {}

    // The log of operations, e.g. "set_size 286x286", "set_position 1618,744", "show".
    std::vector<std::string> ops() const;
    void clear_ops();

    // Makes the named operation ("set_size", "show", "is_visible", "current_monitor", ...)
    // answer with an error from now on.
    void fail(const std::string& op);

    void set_monitor(std::optional<shell::Monitor> m);
    void set_visible(bool v);
    bool visible() const;
    bool minimized() const;
    void set_minimized(bool m);
    bool focused() const;

    std::string label() const override { return label_; }
    Result<void> set_size(shell::PhysicalSize size) override;
    Result<void> set_position(shell::PhysicalPosition pos) override;
    Result<void> show() override;
    Result<void> hide() override;
    Result<void> unminimize() override;
    Result<void> set_focus() override;
    Result<bool> is_visible() override;
    Result<std::optional<shell::Monitor>> current_monitor() override;

  private:
    bool failing(const std::string& op) const;  // with mu_ held
    Result<void> record(const std::string& op, std::string entry);

    mutable std::mutex mu_;
    std::string label_;
    std::vector<std::string> ops_;
    std::set<std::string> failing_;
    std::optional<shell::Monitor> monitor_;
    bool visible_ = true;
    bool minimized_ = false;
    bool focused_ = false;
};

// What exit() throws, so that a test can see the code; not a std::exception, so that no
// catch-all for those swallows it.
struct FakeExit {
    int code;
};

class FakeApp : public shell::AppHandle {
  public:
    FakeApp();

    // The window "main" (present from the start; remove_window takes it away).
    std::shared_ptr<FakeWindow> main_window() const;
    void remove_window();

    struct Emitted {
        std::string event;
        std::string payload;
    };
    std::vector<Emitted> emitted() const;

    // What the last create_tray_icon call asked for, if any.
    std::optional<shell::TrayIconSpec> tray() const;
    void fail_tray(std::string error);
    void set_default_icon(std::optional<Image> icon);

    std::shared_ptr<shell::Window> get_window(const std::string& label) override;
    Result<void> emit(const std::string& event, std::string payload_json) override;
    shell::StateRegistry& state() override { return state_; }
    std::optional<Image> default_window_icon() override;
    Result<void> create_tray_icon(shell::TrayIconSpec tray) override;
    void on_exit(std::function<void()> hook) override;
    // Runs the exit hooks, then throws FakeExit{code}.
    [[noreturn]] void exit(int code) override;

  private:
    mutable std::mutex mu_;
    std::shared_ptr<FakeWindow> main_;
    std::vector<Emitted> emitted_;
    std::optional<shell::TrayIconSpec> tray_;
    std::optional<std::string> tray_error_;
    std::optional<Image> icon_;
    std::vector<std::function<void()>> exit_hooks_;
    shell::StateRegistry state_;
};

// A monitor whose work area is the given rectangle (also its full rectangle).
shell::Monitor make_monitor(double scale_factor, std::int32_t x, std::int32_t y,
                            std::uint32_t width, std::uint32_t height);

}  // namespace corvexa::fakes
