/*
 * Runs posted tasks one at a time on a single thread that the constructor starts. post appends
 * under the mutex and wakes that thread; run pops each task and runs it with the lock released.
 * posted_ and done_ count tasks, and drain waits on idle_ until done_ reaches the posted_ it saw
 * on entry.
 */
#include "runtime/serial_queue.h"

#include "platform/threads.h"

namespace corvexa::runtime {

SerialQueue::SerialQueue() : thread_([this] { run(); }) {}

SerialQueue::~SerialQueue() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void SerialQueue::post(std::function<void()> task) {
    {
        std::lock_guard lock(mu_);
        tasks_.push_back(std::move(task));
        ++posted_;
    }
    wake_.notify_one();
}

bool SerialQueue::drain(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    const std::uint64_t target = posted_;
    // With 5 posted and 3 done at the call, it returns true once done_ reaches 5, even if more
    // tasks are posted meanwhile.
    return idle_.wait_for(lock, limit, [&] { return done_ >= target; });
}

void SerialQueue::run() {
    platform::name_this_thread("corvexa-shell");
    std::unique_lock lock(mu_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !tasks_.empty(); });
        if (tasks_.empty()) return;  // stopping, nothing left
        auto task = std::move(tasks_.front());
        tasks_.pop_front();
        // Unlocking lets post and drain go on while a slow task runs.
        lock.unlock();
        try {
            task();
        } catch (...) {
            // A task answers its own failures; one that escapes must not stop the queue.
        }
        lock.lock();
        ++done_;
        idle_.notify_all();
    }
}

}  // namespace corvexa::runtime
