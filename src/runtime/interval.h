#pragma once
// A periodic schedule whose first tick is due at once. A tick that comes late fires once, at
// once; the ticks missed meanwhile are skipped and the next one is back on the grid of the
// first tick, so a stalled worker never receives a burst of back-to-back ticks.
#include <chrono>
#include <thread>

#include "runtime/notifier.h"

namespace corvexa::runtime {

class IntervalSchedule {
  public:
    using Clock = std::chrono::steady_clock;

    IntervalSchedule(Clock::time_point start, Clock::duration period)
        : start_(start), period_(period), next_(start) {}

    // When the next tick is due.
    Clock::time_point next_deadline() const { return next_; }

    // Marks the due tick as taken at `now` and moves to the first grid point after `now`.
    void take(Clock::time_point now) {
        if (now < next_) now = next_;
        auto steps = (now - start_) / period_ + 1;
        next_ = start_ + steps * period_;
    }

  private:
    Clock::time_point start_;
    Clock::duration period_;
    Clock::time_point next_;
};

// A blocking interval for tasks that own a thread.
class Interval {
  public:
    explicit Interval(std::chrono::steady_clock::duration period)
        : schedule_(std::chrono::steady_clock::now(), period) {}

    // Sleeps until the next tick is due.
    void tick() {
        std::this_thread::sleep_until(schedule_.next_deadline());
        schedule_.take(std::chrono::steady_clock::now());
    }

    // Waits for the next tick or for a permit of `wake`, whichever comes first.
    // Returns true when woken by the notifier (the tick stays due).
    bool tick_or(Notifier& wake) {
        if (wake.wait_until(schedule_.next_deadline())) return true;
        schedule_.take(std::chrono::steady_clock::now());
        return false;
    }

    const IntervalSchedule& schedule() const { return schedule_; }

  private:
    IntervalSchedule schedule_;
};

}  // namespace corvexa::runtime
