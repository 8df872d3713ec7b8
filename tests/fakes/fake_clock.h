#pragma once
// Test double of the tracker's wall clock: it stands still until the test moves it, and it
// can be made to fail as a clock outside the calendar would.
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>

#include "tracker/tracker_clock.h"

namespace corvexa::fakes {

class FakeClock : public tracker::Clock {
  public:
    using time_point = std::chrono::system_clock::time_point;

    explicit FakeClock(time_point t = {}) : now_(t) {}

    static time_point at_seconds(std::int64_t unix_seconds) {
        return time_point(std::chrono::seconds(unix_seconds));
    }

    void set(time_point t) {
        std::lock_guard lock(mu_);
        now_ = t;
    }
    void set_seconds(std::int64_t unix_seconds) { set(at_seconds(unix_seconds)); }
    void advance(std::chrono::system_clock::duration d) {
        std::lock_guard lock(mu_);
        now_ += d;
    }
    void fail(bool on) { failing_ = on; }

    time_point now() override {
        if (failing_) throw std::runtime_error("clock outside the calendar");
        std::lock_guard lock(mu_);
        return now_;
    }

  private:
    std::mutex mu_;
    time_point now_;
    std::atomic<bool> failing_{false};
};

}  // namespace corvexa::fakes
