#pragma once
// Runs tasks in lanes: the tasks of one lane one at a time, in the order they were posted;
// tasks of other lanes meanwhile, on threads of a bounded pool. A task that never returns
// holds up its own lane and one thread, nothing else, as long as threads are left.
//
// A lane is a key within a group. A task may also act on its whole group: it waits for every
// earlier task of the group, and every later task of the group waits for it. A group runs at
// most `group_threads` tasks at once, so that a group with many keys (a hung disk under many
// files) cannot take every thread from the others.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace corvexa::runtime {

struct Lane {
    std::string group;
    std::string key;
    bool whole_group = false;  // acts on every key of the group
};

class LaneExecutor {
  public:
    struct Limits {
        unsigned max_threads = 16;
        unsigned group_threads = 4;
        // A thread without work for this long ends; the pool starts one again when needed.
        std::chrono::milliseconds idle_end{std::chrono::seconds(20)};
    };

    LaneExecutor(std::string thread_name, Limits limits);
    // Lets the running tasks finish and drops what has not started.
    ~LaneExecutor();
    LaneExecutor(const LaneExecutor&) = delete;
    LaneExecutor& operator=(const LaneExecutor&) = delete;

    // A task posted by a task of this executor is its continuation: drain() waits for it as
    // for the task that posted it.
    void post(Lane lane, std::function<void()> task);

    // Waits until every task posted before the call has run (and what they posted), except
    // the one the calling thread is running; false when `limit` passed first.
    bool drain(std::chrono::milliseconds limit);

    // The pool's threads now (tests).
    unsigned threads() const;

  private:
    struct Entry {
        std::uint64_t seq;
        std::uint64_t origin;  // the seq of the first task of its chain of continuations
        Lane lane;
        std::function<void()> task;
    };

    void worker();
    // With mu_ held: the places in pending_ of up to `most` tasks that may start now, in
    // order, as if each started.
    std::vector<std::size_t> runnable(std::size_t most) const;
    // With mu_ held: the first task that may start now, moved out of the queue.
    bool take_runnable(Entry& out);
    // With mu_ held: a new thread when more tasks may start than threads wait for work.
    void start_thread_if_needed();

    const std::string name_;
    const Limits limits_;

    mutable std::mutex mu_;
    std::condition_variable work_;
    std::condition_variable done_;
    std::deque<Entry> pending_;
    std::vector<Entry*> running_;  // the lanes of the tasks being run (entries owned by workers)
    std::multiset<std::uint64_t> unfinished_;  // the origins of the tasks not yet run
    std::uint64_t next_seq_ = 0;
    unsigned idle_ = 0;
    bool stopping_ = false;
    std::map<std::thread::id, std::thread> threads_;
    std::vector<std::thread::id> ended_;  // threads that ended for want of work, to be joined
};

}  // namespace corvexa::runtime
