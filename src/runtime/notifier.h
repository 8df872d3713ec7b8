#pragma once
// A wake-up signal with one permit: a notify while nobody waits is kept (once), so a burst of
// notifies wakes a waiter once, and a notify that races a waiter going to sleep is not lost.
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace corvexa::runtime {

class Notifier {
  public:
    void notify_one() {
        {
            std::lock_guard lock(mu_);
            permit_ = true;
        }
        cv_.notify_one();
    }

    // Waits for a permit and consumes it.
    void wait() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return permit_; });
        permit_ = false;
    }

    // Waits until a permit arrives (true, consumed) or the deadline passes (false).
    template <class Clock, class Dur>
    bool wait_until(std::chrono::time_point<Clock, Dur> deadline) {
        std::unique_lock lock(mu_);
        if (!cv_.wait_until(lock, deadline, [&] { return permit_; })) return false;
        permit_ = false;
        return true;
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool permit_ = false;
};

}  // namespace corvexa::runtime
