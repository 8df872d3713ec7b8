#pragma once
// Test double of the foreground-window probe: the desktop's answers are set by the test;
// every question is counted.
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foreground_window.h"

namespace corvexa::fakes {

class FakeForegroundProbe : public platform::ForegroundProbe {
  public:
    struct Window {
        std::string title;
        std::uint32_t pid = 0;
    };

    // No window in front, input just now.
    FakeForegroundProbe() = default;

    void set_idle_ms(std::optional<std::uint32_t> ms) {
        std::lock_guard lock(mu_);
        ticks_ = ms ? std::optional<platform::InputTicks>({*ms, 0}) : std::nullopt;
    }
    void set_ticks(std::optional<platform::InputTicks> t) {
        std::lock_guard lock(mu_);
        ticks_ = t;
    }
    // Puts a window in front (title as the desktop would deliver it after the cut).
    void focus(std::string title, std::uint32_t pid) {
        std::lock_guard lock(mu_);
        front_ = Window{std::move(title), pid};
    }
    void focus_nothing() {
        std::lock_guard lock(mu_);
        front_.reset();
    }
    void set_image_name(std::uint32_t pid, std::optional<std::string> name) {
        std::lock_guard lock(mu_);
        names_[pid] = std::move(name);
    }
    // Questions asked of the foreground window (one per snapshot).
    int snapshots() const { return snapshots_.load(); }

    std::optional<platform::InputTicks> input_ticks() override {
        std::lock_guard lock(mu_);
        return ticks_;
    }
    std::optional<platform::WindowRef> foreground_window() override {
        ++snapshots_;
        std::lock_guard lock(mu_);
        if (!front_) return std::nullopt;
        return platform::WindowRef{1};
    }
    void window_title(platform::WindowRef, std::string& out) override {
        std::lock_guard lock(mu_);
        if (front_) out += front_->title;
    }
    std::uint32_t window_pid(platform::WindowRef) override {
        std::lock_guard lock(mu_);
        return front_ ? front_->pid : 0;
    }
    std::optional<std::string> process_image_name(std::uint32_t pid) override {
        std::lock_guard lock(mu_);
        if (pid == 0) return std::nullopt;
        auto it = names_.find(pid);
        return it == names_.end() ? std::nullopt : it->second;
    }

  private:
    mutable std::mutex mu_;
    std::optional<platform::InputTicks> ticks_ = platform::InputTicks{0, 0};
    std::optional<Window> front_;
    std::map<std::uint32_t, std::optional<std::string>> names_;
    std::atomic<int> snapshots_{0};
};

}  // namespace corvexa::fakes
