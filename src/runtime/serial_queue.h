#pragma once
// Runs tasks one at a time, in the order they were posted, on a thread of its own. The store
// feature relies on that order: a page's set followed by its save must reach the file in that
// order, and file work must not hold up the UI thread that receives the calls.
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace corvexa::runtime {

class SerialQueue {
  public:
    SerialQueue();
    // Runs what is still queued, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    void post(std::function<void()> task);

    // Waits until every task posted before the call has run; false when `limit` passed first.
    bool drain(std::chrono::milliseconds limit);

  private:
    void run();

    std::mutex mu_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> tasks_;
    std::uint64_t posted_ = 0;
    std::uint64_t done_ = 0;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace corvexa::runtime
