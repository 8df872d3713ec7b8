#include "fakes/fake_app.h"

namespace corvexa::fakes {

// ---- FakeWindow ----

std::vector<std::string> FakeWindow::ops() const {
    std::lock_guard lock(mu_);
    return ops_;
}

void FakeWindow::clear_ops() {
    std::lock_guard lock(mu_);
    ops_.clear();
}

void FakeWindow::fail(const std::string& op) {
    std::lock_guard lock(mu_);
    failing_.insert(op);
}

void FakeWindow::set_monitor(std::optional<shell::Monitor> m) {
    std::lock_guard lock(mu_);
    monitor_ = m;
}

void FakeWindow::set_visible(bool v) {
    std::lock_guard lock(mu_);
    visible_ = v;
}

bool FakeWindow::visible() const {
    std::lock_guard lock(mu_);
    return visible_;
}

bool FakeWindow::minimized() const {
    std::lock_guard lock(mu_);
    return minimized_;
}

void FakeWindow::set_minimized(bool m) {
    std::lock_guard lock(mu_);
    minimized_ = m;
}

bool FakeWindow::focused() const {
    std::lock_guard lock(mu_);
    return focused_;
}

bool FakeWindow::failing(const std::string& op) const {
    return failing_.count(op) != 0;
}

Result<void> FakeWindow::record(const std::string& op, std::string entry) {
    ops_.push_back(std::move(entry));
    if (failing(op)) return make_error(op + " failed");
    return {};
}

Result<void> FakeWindow::set_size(shell::PhysicalSize size) {
    std::lock_guard lock(mu_);
    return record("set_size",
                  "set_size " + std::to_string(size.width) + "x" + std::to_string(size.height));
}

Result<void> FakeWindow::set_position(shell::PhysicalPosition pos) {
    std::lock_guard lock(mu_);
    return record("set_position",
                  "set_position " + std::to_string(pos.x) + "," + std::to_string(pos.y));
}

Result<void> FakeWindow::show() {
    std::lock_guard lock(mu_);
    if (!failing("show")) visible_ = true;
    return record("show", "show");
}

Result<void> FakeWindow::hide() {
    std::lock_guard lock(mu_);
    if (!failing("hide")) {
        visible_ = false;
        focused_ = false;
    }
    return record("hide", "hide");
}

Result<void> FakeWindow::unminimize() {
    std::lock_guard lock(mu_);
    if (!failing("unminimize")) minimized_ = false;
    return record("unminimize", "unminimize");
}

Result<void> FakeWindow::set_focus() {
    std::lock_guard lock(mu_);
    if (!failing("set_focus")) focused_ = true;
    return record("set_focus", "set_focus");
}

Result<bool> FakeWindow::is_visible() {
    std::lock_guard lock(mu_);
    ops_.push_back("is_visible");
    if (failing("is_visible")) return make_error("is_visible failed");
    return visible_ && !minimized_;
}

Result<std::optional<shell::Monitor>> FakeWindow::current_monitor() {
    std::lock_guard lock(mu_);
    ops_.push_back("current_monitor");
    if (failing("current_monitor")) return make_error("current_monitor failed");
    return monitor_;
}

// ---- FakeApp ----

FakeApp::FakeApp() : main_(std::make_shared<FakeWindow>("main")) {}

std::shared_ptr<FakeWindow> FakeApp::main_window() const {
    std::lock_guard lock(mu_);
    return main_;
}

void FakeApp::remove_window() {
    std::lock_guard lock(mu_);
    main_.reset();
}

std::vector<FakeApp::Emitted> FakeApp::emitted() const {
    std::lock_guard lock(mu_);
    return emitted_;
}

std::optional<shell::TrayIconSpec> FakeApp::tray() const {
    std::lock_guard lock(mu_);
    return tray_;
}

void FakeApp::fail_tray(std::string error) {
    std::lock_guard lock(mu_);
    tray_error_ = std::move(error);
}

void FakeApp::set_default_icon(std::optional<Image> icon) {
    std::lock_guard lock(mu_);
    icon_ = std::move(icon);
}

std::shared_ptr<shell::Window> FakeApp::get_window(const std::string& label) {
    std::lock_guard lock(mu_);
    if (main_ && label == main_->label()) return main_;
    return nullptr;
}

Result<void> FakeApp::emit(const std::string& event, std::string payload_json) {
    std::lock_guard lock(mu_);
    emitted_.push_back({event, std::move(payload_json)});
    return {};
}

std::optional<Image> FakeApp::default_window_icon() {
    std::lock_guard lock(mu_);
    return icon_;
}

Result<void> FakeApp::create_tray_icon(shell::TrayIconSpec tray) {
    std::lock_guard lock(mu_);
    if (tray_error_) return make_error(*tray_error_);
    tray_ = std::move(tray);
    return {};
}

void FakeApp::on_exit(std::function<void()> hook) {
    std::lock_guard lock(mu_);
    exit_hooks_.push_back(std::move(hook));
}

void FakeApp::exit(int code) {
    std::vector<std::function<void()>> hooks;
    {
        std::lock_guard lock(mu_);
        hooks.swap(exit_hooks_);
    }
    for (auto& h : hooks) h();
    throw FakeExit{code};
}

shell::Monitor make_monitor(double scale_factor, std::int32_t x, std::int32_t y,
                            std::uint32_t width, std::uint32_t height) {
    shell::Monitor m;
    m.scale_factor = scale_factor;
    m.position = {x, y};
    m.size = {width, height};
    m.work_area_position = {x, y};
    m.work_area_size = {width, height};
    return m;
}

}  // namespace corvexa::fakes
