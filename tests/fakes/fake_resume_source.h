#pragma once
// Test double of the resume-from-sleep source: listen() blocks until the test closes it,
// and runs the callback for each resume() the test sends meanwhile.
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/resume_listener.h"

namespace corvexa::fakes {

class FakeResumeSource : public platform::ResumeSource {
  public:
    void listen(const std::function<void()>& on_resume) override {
        std::unique_lock lock(mu_);
        listening_ = true;
        cv_.notify_all();
        for (;;) {
            cv_.wait(lock, [&] { return pending_ > 0 || closed_; });
            if (pending_ > 0) {
                --pending_;
                lock.unlock();
                on_resume();
                lock.lock();
                ++handled_;
                cv_.notify_all();
                continue;
            }
            break;
        }
        listening_ = false;
    }

    void wait_listening() {
        std::unique_lock lock(mu_);
        cv_.wait(lock, [&] { return listening_; });
    }
    // Sends one resume and waits until the listener has handled it.
    void resume() {
        std::unique_lock lock(mu_);
        const int target = handled_ + pending_ + 1;
        ++pending_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return handled_ >= target; });
    }
    void close() {
        std::lock_guard lock(mu_);
        closed_ = true;
        cv_.notify_all();
    }

  private:
    std::mutex mu_;
    std::condition_variable cv_;
    bool listening_ = false;
    bool closed_ = false;
    int pending_ = 0;
    int handled_ = 0;
};

}  // namespace corvexa::fakes
