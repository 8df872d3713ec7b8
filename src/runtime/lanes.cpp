/*
 * Keeps posted tasks in one queue, served by a growable thread pool, all under one mutex. Each
 * worker takes the first pending task that runnable() allows, runs it without the lock, then
 * removes it from running_ and unfinished_ and wakes both drainers and other workers. runnable()
 * scans pending_ in posting order and counts every earlier task as holding its lane, so nothing
 * overtakes a task of its own lane. drain() counts chain origins in unfinished_, so continuations
 * keep a chain open.
 */
#include "runtime/lanes.h"

#include <algorithm>

#include "platform/threads.h"

namespace corvexa::runtime {

namespace {

// The task the calling thread runs, for drain().
thread_local const LaneExecutor* tl_executor = nullptr;
// This is the origin of the task the thread runs, so a post() from inside that task joins its
// chain.
thread_local std::uint64_t tl_origin = 0;

// What the tasks ahead of a pending one hold: the keys, the groups taken whole, the groups
// with anything in them, and how many tasks of each group run.
struct Holds {
    std::set<std::pair<std::string, std::string>> keys;
    std::set<std::string> whole;
    std::set<std::string> any;
    std::map<std::string, unsigned> running;

    // A whole-group task needs nothing of its group ahead of it; a keyed task needs no whole-group
    // task and no task of the same key ahead.
    bool frees(const Lane& l) const {
        if (l.whole_group) return !any.count(l.group);
        return !whole.count(l.group) && !keys.count({l.group, l.key});
    }
    void hold(const Lane& l) {
        any.insert(l.group);
        if (l.whole_group)
            whole.insert(l.group);
        else
            keys.insert({l.group, l.key});
    }
};

}  // namespace

LaneExecutor::LaneExecutor(std::string thread_name, Limits limits)
    : name_(std::move(thread_name)), limits_(limits) {}

LaneExecutor::~LaneExecutor() {
    std::map<std::thread::id, std::thread> threads;
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
        pending_.clear();
        // Joining happens outside the lock, since workers need mu_ to finish their tasks and
        // return.
        threads.swap(threads_);
    }
    work_.notify_all();
    for (auto& [id, t] : threads)
        if (t.joinable()) t.join();
}

void LaneExecutor::post(Lane lane, std::function<void()> task) {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    const std::uint64_t seq = next_seq_++;
    // A task posted from outside starts its own chain, so its seq is its origin.
    const std::uint64_t origin = tl_executor == this ? tl_origin : seq;
    unfinished_.insert(origin);
    pending_.push_back(Entry{seq, origin, std::move(lane), std::move(task)});
    work_.notify_one();
    start_thread_if_needed();
}

bool LaneExecutor::drain(std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    const std::uint64_t target = next_seq_;
    const bool on_worker = tl_executor == this;
    const std::uint64_t self = tl_origin;
    return done_.wait_for(lock, limit, [&] {
        // The multiset is in ascending order, so the first origin at or past target ends the scan:
        // those chains began after the call.
        for (std::uint64_t s : unfinished_) {
            if (s >= target) break;
            if (on_worker && s == self) continue;
            return false;
        }
        return true;
    });
}

unsigned LaneExecutor::threads() const {
    std::lock_guard lock(mu_);
    return static_cast<unsigned>(threads_.size() - ended_.size());
}

std::vector<std::size_t> LaneExecutor::runnable(std::size_t most) const {
    Holds holds;
    for (const Entry* e : running_) {
        holds.hold(e->lane);
        ++holds.running[e->lane.group];
    }
    std::size_t running = running_.size();
    std::vector<std::size_t> out;
    // With (g,k1) running, a pending whole-group task of g is refused because any holds g. A later
    // (g,k2) is refused too, since hold() put g in whole for the refused task. A skipped task
    // still holds its lane.
    for (std::size_t i = 0; i < pending_.size() && out.size() < most; ++i) {
        const Lane& l = pending_[i].lane;
        if (holds.frees(l) && holds.running[l.group] < limits_.group_threads &&
            running < limits_.max_threads) {
            out.push_back(i);
            ++holds.running[l.group];
            ++running;
        }
        holds.hold(l);
    }
    return out;
}

bool LaneExecutor::take_runnable(Entry& out) {
    const auto first = runnable(1);
    if (first.empty()) return false;
    out = std::move(pending_[first[0]]);
    pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(first[0]));
    return true;
}

void LaneExecutor::start_thread_if_needed() {
    if (stopping_) return;
    // Threads that ended for want of work are gone or about to be: collect them.
    for (const auto& id : ended_) {
        auto it = threads_.find(id);
        if (it != threads_.end()) {
            if (it->second.joinable()) it->second.join();
            threads_.erase(it);
        }
    }
    ended_.clear();
    const std::size_t want = runnable(limits_.max_threads).size();
    // No thread is started when the idle threads can take every startable task, or when the pool
    // is full.
    if (want <= idle_ || threads_.size() >= limits_.max_threads) return;
    std::thread t([this] { worker(); });
    const auto id = t.get_id();
    threads_.emplace(id, std::move(t));
}

void LaneExecutor::worker() {
    platform::name_this_thread(name_);
    std::unique_lock lock(mu_);
    for (;;) {
        Entry e;
        if (!stopping_ && take_runnable(e)) {
            // The entry lives on this worker's stack; running_ points at it only until it is
            // erased below, under the lock.
            running_.push_back(&e);
            start_thread_if_needed();  // for what else may start beside this one
            lock.unlock();
            tl_executor = this;
            tl_origin = e.origin;
            try {
                e.task();
            } catch (...) {
                // A task answers its own failures; one that escapes must not end the thread.
            }
            e.task = nullptr;  // what it holds goes before the lane is free
            tl_executor = nullptr;
            lock.lock();
            running_.erase(std::find(running_.begin(), running_.end(), &e));
            // Only one occurrence is removed, because other tasks of the same chain may still be
            // unfinished.
            unfinished_.erase(unfinished_.find(e.origin));
            done_.notify_all();
            // The tasks waiting behind this one may start now.
            work_.notify_all();
            continue;
        }
        if (stopping_) return;
        ++idle_;
        const bool woken = work_.wait_for(lock, limits_.idle_end,
                                          [&] { return stopping_ || !runnable(1).empty(); });
        --idle_;
        if (stopping_) return;
        // On a timeout with nothing to run, the thread ends; a later start_thread_if_needed() or
        // the destructor joins it.
        if (!woken) {
            ended_.push_back(std::this_thread::get_id());
            return;
        }
    }
}

}  // namespace corvexa::runtime
