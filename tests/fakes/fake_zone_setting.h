#pragma once
// Test double of the system's time-zone setting: what read() gives is what the test last
// set, and wait_for_change() returns as soon as the test sets something else.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

#include "platform/zone_setting.h"

namespace corvexa::fakes {

class FakeZoneSetting : public platform::ZoneSettingSource {
  public:
    explicit FakeZoneSetting(platform::ZoneSetting setting = {}) : setting_(std::move(setting)) {}

    void set(platform::ZoneSetting setting) {
        std::lock_guard lock(mu_);
        setting_ = std::move(setting);
        cv_.notify_all();
    }

    platform::ZoneSetting read() override {
        std::lock_guard lock(mu_);
        return setting_;
    }
    void wait_for_change(const platform::ZoneSetting& seen,
                         std::chrono::nanoseconds limit) override {
        std::unique_lock lock(mu_);
        cv_.wait_for(lock, limit, [&] { return !(setting_ == seen); });
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    platform::ZoneSetting setting_;
};

}  // namespace corvexa::fakes
