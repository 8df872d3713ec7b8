#pragma once
// Test double of the launcher port: records each path it is asked to open and answers with
// a start failure when told to.
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace corvexa::fakes {

class FakeLauncher : public platform::Launcher {
  public:
    Result<void> open(const std::string& path) override {
        std::lock_guard lock(mu_);
        opened_.push_back(path);
        if (failure_) return make_error(*failure_);
        return {};
    }

    // Every later open fails with this "<message> (os error N)" text.
    void fail_with(std::string text) {
        std::lock_guard lock(mu_);
        failure_ = std::move(text);
    }

    std::vector<std::string> opened() const {
        std::lock_guard lock(mu_);
        return opened_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<std::string> opened_;
    std::optional<std::string> failure_;
};

}  // namespace corvexa::fakes
