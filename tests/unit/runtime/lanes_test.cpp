// Tasks in lanes: one lane in order, one at a time; other lanes past a task that does not
// return; a task on a whole group between the group's earlier and later ones; the threads
// bounded however many tasks hang; a drain that waits for what the tasks before it post.
#include "runtime/lanes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <vector>

#include "support/poll.h"
#include "support/threads.h"

namespace corvexa::runtime {
namespace {

using namespace std::chrono_literals;

// A gate that tasks wait at until the test opens it.
class Gate {
  public:
    void wait() { opened_.wait(); }
    void open() { promise_.set_value(); }

  private:
    std::promise<void> promise_;
    std::shared_future<void> opened_ = promise_.get_future().share();
};

// What ran, in order.
class Log {
  public:
    void add(std::string what) {
        std::lock_guard lock(mu_);
        seen_.push_back(std::move(what));
    }
    std::vector<std::string> seen() const {
        std::lock_guard lock(mu_);
        return seen_;
    }
    bool has(const std::string& what) const {
        auto s = seen();
        return std::find(s.begin(), s.end(), what) != s.end();
    }

  private:
    mutable std::mutex mu_;
    std::vector<std::string> seen_;
};

bool eventually(const std::function<bool()>& ok) {
    return support::eventually(ok, 10s, 2ms);
}

TEST(Lanes, OneLaneRunsInTheOrderPostedOneAtATime) {
    LaneExecutor lanes("test-lanes", {});
    std::atomic<int> inside{0}, most{0};
    Log log;
    for (int i = 0; i < 40; ++i) {
        lanes.post({"storage", "notes"}, [&, i] {
            const int now = ++inside;
            most = std::max(most.load(), now);
            // Earlier tasks take longer, so that a later one would finish first if it could.
            std::this_thread::sleep_for(std::chrono::microseconds((40 - i) * 50));
            log.add(std::to_string(i));
            --inside;
        });
    }
    ASSERT_TRUE(lanes.drain(10s));
    std::vector<std::string> want;
    for (int i = 0; i < 40; ++i) want.push_back(std::to_string(i));
    EXPECT_EQ(log.seen(), want);
    EXPECT_EQ(most.load(), 1);
}

TEST(Lanes, OtherLanesPassATaskThatDoesNotReturn) {
    LaneExecutor lanes("test-lanes", {});
    Gate gate;
    Log log;
    lanes.post({"export", ""}, [&] {
        gate.wait();
        log.add("export");
    });
    lanes.post({"export", ""}, [&] { log.add("export 2"); });
    lanes.post({"tracker", ""}, [&] { log.add("tracker"); });
    lanes.post({"storage", "scale"}, [&] { log.add("scale"); });
    lanes.post({"storage", "notes"}, [&] { log.add("notes"); });
    ASSERT_TRUE(eventually([&] { return log.seen().size() == 3; }));
    EXPECT_FALSE(log.has("export 2")) << "a later task of the stuck lane overtook it";

    gate.open();
    ASSERT_TRUE(lanes.drain(10s));
    const auto seen = log.seen();
    EXPECT_EQ(std::vector<std::string>(seen.end() - 2, seen.end()),
              (std::vector<std::string>{"export", "export 2"}));
}

TEST(Lanes, ATaskOnTheWholeGroupComesBetweenItsEarlierAndLaterTasks) {
    LaneExecutor lanes("test-lanes", {});
    Gate gate;
    Log log;
    lanes.post({"storage", "notes"}, [&] {
        gate.wait();
        log.add("notes");
    });
    lanes.post({"storage", "", true}, [&] { log.add("wipe"); });
    lanes.post({"storage", "scale"}, [&] { log.add("scale"); });
    lanes.post({"volume", ""}, [&] { log.add("volume"); });
    ASSERT_TRUE(eventually([&] { return log.has("volume"); }));
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(log.seen(), std::vector<std::string>{"volume"})
        << "the wipe or a key after it ran before an earlier save of the group ended";

    gate.open();
    ASSERT_TRUE(lanes.drain(10s));
    EXPECT_EQ(log.seen(), (std::vector<std::string>{"volume", "notes", "wipe", "scale"}));
}

TEST(Lanes, HangingTasksTakeABoundedNumberOfThreads) {
    LaneExecutor lanes("test-lanes", {.max_threads = 6, .group_threads = 3});
    Gate gate;
    std::atomic<int> started{0}, storage{0};
    // A hung disk under a hundred files, and hung peers behind five other groups.
    for (int i = 0; i < 100; ++i)
        lanes.post({"storage", "key" + std::to_string(i)}, [&] {
            ++storage;
            ++started;
            gate.wait();
        });
    for (const char* g : {"volume", "export", "autostart", "launcher", "toast"})
        lanes.post({g, ""}, [&] {
            ++started;
            gate.wait();
        });
    ASSERT_TRUE(eventually([&] { return started == 6; }));
    // Every thread is taken now, so the storage group's share is settled.
    EXPECT_EQ(storage.load(), 3) << "the storage group ran more tasks at once than its limit";
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(started.load(), 6) << "3 of the storage group and 3 others, no more";
    EXPECT_LE(lanes.threads(), 6u);

    gate.open();
    ASSERT_TRUE(lanes.drain(20s));
    EXPECT_EQ(started.load(), 105);
}

TEST(Lanes, AGroupWithManyHungKeysLeavesThreadsForTheOthers) {
    LaneExecutor lanes("test-lanes", {.max_threads = 8, .group_threads = 3});
    Gate gate;
    for (int i = 0; i < 20; ++i)
        lanes.post({"storage", "k" + std::to_string(i)}, [&] { gate.wait(); });
    std::promise<void> answered;
    lanes.post({"tracker", ""}, [&] { answered.set_value(); });
    EXPECT_EQ(answered.get_future().wait_for(10s), std::future_status::ready);
    gate.open();
    ASSERT_TRUE(lanes.drain(20s));
}

TEST(Lanes, DrainWaitsForEarlierTasksButNotForItsOwn) {
    LaneExecutor lanes("test-lanes", {});
    Gate gate;
    lanes.post({"export", ""}, [&] { gate.wait(); });
    EXPECT_FALSE(lanes.drain(50ms)) << "a task that has not returned is not drained";

    std::promise<bool> from_task;
    lanes.post({"quit", ""}, [&] { from_task.set_value(lanes.drain(5s)); });
    std::this_thread::sleep_for(50ms);
    gate.open();
    EXPECT_TRUE(from_task.get_future().get()) << "a task's own drain waited for itself";
    EXPECT_TRUE(lanes.drain(5s));
}

TEST(Lanes, DrainWaitsForWhatATaskPostsAfterTheDrainBegan) {
    // A save reads its arguments in one lane and goes on into its key's lane from there. A
    // drain at quit that begins between the two halves waits for the second.
    LaneExecutor lanes("test-lanes", {});
    Gate read, write;
    std::promise<void> reading;
    std::atomic<bool> written{false};
    lanes.post({"storage arguments", ""}, [&] {
        reading.set_value();
        read.wait();
        lanes.post({"storage", "notes"}, [&] {
            write.wait();
            written = true;
        });
    });
    reading.get_future().wait();
    std::promise<pid_t> drainer;
    auto drained = std::async(std::launch::async, [&] {
        drainer.set_value(support::kernel_thread_id());
        return lanes.drain(1s);
    });
    // Asleep, the drainer waits inside drain(): the second half comes after it began.
    const pid_t tid = drainer.get_future().get();
    EXPECT_TRUE(eventually([&] { return support::asleep(tid); })) << "the drain never waited";
    read.open();
    EXPECT_FALSE(drained.get()) << "the drain ended before the second half of the save ran";

    write.open();
    EXPECT_TRUE(lanes.drain(5s));
    EXPECT_TRUE(written);
}

TEST(Lanes, ThreadsWithoutWorkEndAndComeBackWhenNeeded) {
    LaneExecutor lanes("test-lanes", {.idle_end = 30ms});
    for (int i = 0; i < 4; ++i)
        lanes.post({"g" + std::to_string(i), ""}, [] { std::this_thread::sleep_for(20ms); });
    ASSERT_TRUE(lanes.drain(5s));
    EXPECT_TRUE(eventually([&] { return lanes.threads() == 0; }));
    std::promise<void> ran;
    lanes.post({"g0", ""}, [&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(5s), std::future_status::ready);
}

}  // namespace
}  // namespace corvexa::runtime
