#pragma once
// Test double of the desktop-notifications port: records the prepared texts it is handed.
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop_notifications.h"

namespace corvexa::fakes {

class FakeDesktopNotifications : public platform::DesktopNotifications {
  public:
    struct Shown {
        std::string title;
        std::string body;
        bool operator==(const Shown&) const = default;
    };

    void show(std::string title, std::string body) override {
        std::lock_guard lock(mu_);
        shown_.push_back({std::move(title), std::move(body)});
    }

    std::vector<Shown> shown() const {
        std::lock_guard lock(mu_);
        return shown_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<Shown> shown_;
};

}  // namespace corvexa::fakes
