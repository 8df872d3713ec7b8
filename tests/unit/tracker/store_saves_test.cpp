// The store's saves on their writer thread: they land in order and the newest content always
// lands, the tick never waits for the disk, every other save is on disk when its operation
// returns, and a failed save is tried again as before.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "tracker/store_file.h"
#include "tracker/store_writer.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::TrackerRig;
using testing::utc;
using testing::write_text;
namespace fs = std::filesystem;

const std::int64_t kNow = utc(2024, 5, 14, 10);
constexpr auto kPatience = std::chrono::seconds(30);

// The file layer in front of the real one: it records the day total of every store it is
// asked to write, in order, and can be held up, slowed down or made to fail.
class FileLayer {
  public:
    StoreSaver saver() {
        return [this](const fs::path& path, const TrackerStore& store) { return save(path, store); };
    }

    void hold() {
        std::lock_guard lock(mu_);
        held_ = true;
    }
    void release() {
        {
            std::lock_guard lock(mu_);
            held_ = false;
        }
        cv_.notify_all();
    }
    // Waits until `n` saves have begun; false when they never do.
    bool wait_started(std::size_t n) {
        std::unique_lock lock(mu_);
        return cv_.wait_for(lock, kPatience, [&] { return started_ >= n; });
    }
    void slow_down(std::chrono::milliseconds d) {
        std::lock_guard lock(mu_);
        delay_ = d;
    }
    void fail(bool on) {
        std::lock_guard lock(mu_);
        failing_ = on;
    }
    std::vector<std::uint64_t> totals() {
        std::lock_guard lock(mu_);
        return totals_;
    }

  private:
    Result<void> save(const fs::path& path, const TrackerStore& store) {
        std::unique_lock lock(mu_);
        ++started_;
        cv_.notify_all();
        cv_.wait(lock, [&] { return !held_; });
        totals_.push_back(store.state.accumulatedSeconds);
        const auto delay = delay_;
        const bool failing = failing_;
        lock.unlock();
        std::this_thread::sleep_for(delay);
        if (failing) return make_error("Atomic file replacement failed: disk gone (os error 5)");
        return save_store(path, store);
    }

    std::mutex mu_;
    std::condition_variable cv_;
    bool held_ = false;
    bool failing_ = false;
    std::chrono::milliseconds delay_{0};
    std::size_t started_ = 0;
    std::vector<std::uint64_t> totals_;
};

// Lets a held file layer go whatever becomes of the test, so that the tracker's writer can
// finish before it is destroyed.
struct ReleaseAtEnd {
    FileLayer& layer;
    ~ReleaseAtEnd() { layer.release(); }
};

TrackerStore store_with_total(std::uint64_t total) {
    TrackerStore s{TrackerState::fresh("2024-05-14"), {}};
    s.state.accumulatedSeconds = total;
    return s;
}

// The store the file holds now, without waiting for anything.
TrackerStore on_disk(const fs::path& path) {
    auto r = parse_tracker_store(support::read_text(path));
    if (!r) throw std::runtime_error("store file does not parse: " + r.error());
    return *r;
}

// A tracker saving through `layer` whose store holds 9 counted seconds, counting "code" from
// kNow: its next tick reaches 10 and saves.
TrackerManager& counting_through(TrackerRig& rig, FileLayer& layer) {
    rig.save = layer.saver();
    write_text(rig.path, testing::counting_store("2024-05-14", 9, kNow - 1));
    auto& t = rig.make();
    rig.front("code", "main.cpp");
    return t;
}

TEST(StoreWriter, SavesLandInOrderAndTheNewestQueuedStoreReplacesOlderOnes) {
    support::TempDir tmp("corvexa-writer");
    const fs::path path = tmp.path() / "tracker_store.json";
    FileLayer layer;
    {
        StoreWriter writer(path, layer.saver());
        ReleaseAtEnd release{layer};
        layer.hold();
        const auto first = writer.post(store_with_total(10));
        ASSERT_TRUE(layer.wait_started(1));
        const auto older = writer.post(store_with_total(20));
        (void)writer.post(store_with_total(30));
        const auto newest = writer.post(store_with_total(40));
        EXPECT_TRUE(writer.needs_save(50));
        EXPECT_FALSE(writer.needs_save(40)) << "queued";
        EXPECT_FALSE(writer.needs_save(10)) << "being written";
        layer.release();
        EXPECT_TRUE(writer.wait(older)) << "a replaced save is done when its newer one is";
        EXPECT_TRUE(writer.wait(first));
        EXPECT_TRUE(writer.wait(newest));
        EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{10, 40}));
        EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 40u);

        // Queued behind a save in progress when the writer goes: it still lands.
        layer.hold();
        (void)writer.post(store_with_total(50));
        ASSERT_TRUE(layer.wait_started(3));
        (void)writer.post(store_with_total(60));
        layer.release();
    }
    EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{10, 40, 50, 60}));
    EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 60u);
}

TEST(StoreWriter, AFailedSaveIsReportedToItsWaiterAndLeavesTheTotalToWrite) {
    support::TempDir tmp("corvexa-writer");
    const fs::path path = tmp.path() / "tracker_store.json";
    FileLayer layer;
    StoreWriter writer(path, layer.saver());
    ASSERT_TRUE(writer.wait(writer.post(store_with_total(10))));
    EXPECT_FALSE(writer.needs_save(10));

    layer.fail(true);
    const Result<void> failed = writer.wait(writer.post(store_with_total(20)));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), "Atomic file replacement failed: disk gone (os error 5)");
    EXPECT_TRUE(writer.needs_save(20));
    EXPECT_FALSE(writer.needs_save(10)) << "the last success still stands";
    EXPECT_EQ(on_disk(path).state.accumulatedSeconds, 10u);

    layer.fail(false);
    EXPECT_TRUE(writer.wait(writer.post(store_with_total(20))));
    EXPECT_FALSE(writer.needs_save(20));
    EXPECT_TRUE(writer.needs_save(10));
}

TEST(TrackerSaves, TheTickDoesNotWaitForTheDiskAndTheNewestStateLands) {
    FileLayer layer;
    TrackerRig rig;
    auto& t = counting_through(rig, layer);

    // The disk stalls on the save at 10; the ticks to 30 go on, with their own saves queued
    // behind it. A tick that waited for the disk would never get there.
    layer.hold();
    auto ticks = std::async(std::launch::async, [&] {
        for (int i = 0; i <= 20; ++i) {
            rig.at(kNow + i);
            t.tick(*rig.app);
            if (i == 0 && !layer.wait_started(2)) return;  // the save at 10 is under way
        }
    });
    ReleaseAtEnd release{layer};  // before the ticks are waited for
    ASSERT_EQ(ticks.wait_for(kPatience), std::future_status::ready);
    EXPECT_EQ(t.get_state().accumulatedSeconds, 30u);
    EXPECT_EQ(on_disk(rig.path).state.accumulatedSeconds, 9u) << "nothing landed yet";

    layer.release();
    t.wait_for_saves();
    EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{9, 10, 30}));
    EXPECT_EQ(on_disk(rig.path), (TrackerStore{t.get_state(), t.get_history()}));
}

TEST(TrackerSaves, EverySaveButTheTicksOwnIsOnDiskWhenItsOperationReturns) {
    // A slow disk, and a tick's save still on its way when the operation comes: the operation
    // returns only once the file holds the state it leaves.
    struct Case {
        const char* what;
        std::function<void(TrackerRig&)> run;
    } cases[] = {
        {"quit", [](TrackerRig& r) { r.tracker->save_now(); }},
        {"stop", [](TrackerRig& r) { r.tracker->stop(*r.app, false); }},
        {"pause", [](TrackerRig& r) { r.tracker->stop(*r.app, true); }},
        {"reset", [](TrackerRig& r) { r.tracker->reset(*r.app); }},
        {"forced midnight", [](TrackerRig& r) { r.tracker->force_midnight(*r.app); }},
        {"midnight check",
         [](TrackerRig& r) {
             r.at(utc(2024, 5, 15, 0, 0, 1));
             r.tracker->check_midnight(*r.app);
         }},
        {"tick after midnight",
         [](TrackerRig& r) {
             r.at(utc(2024, 5, 15, 0, 0, 1));
             r.tracker->tick(*r.app);
         }},
    };
    for (const auto& c : cases) {
        FileLayer layer;
        TrackerRig rig;
        auto& t = counting_through(rig, layer);
        rig.settle();
        layer.slow_down(std::chrono::milliseconds(50));
        t.tick(*rig.app);  // 10: its save is under way
        ASSERT_TRUE(layer.wait_started(2));
        rig.at(kNow + 1);
        t.tick(*rig.app);  // 11: no save of its own
        c.run(rig);
        EXPECT_EQ(on_disk(rig.path), (TrackerStore{t.get_state(), t.get_history()})) << c.what;
        const auto totals = layer.totals();
        EXPECT_GE(totals.size(), 3u) << c.what;
        if (totals.size() >= 2) {
            EXPECT_EQ(totals[1], 10u) << c.what << ": the tick's save lands first";
        }
    }
}

TEST(TrackerSaves, AFailedTickSaveIsTriedAgainByTheNextTickAsBefore) {
    FileLayer layer;
    TrackerRig rig;
    auto& t = counting_through(rig, layer);

    layer.fail(true);
    t.tick(*rig.app);  // 10: fails
    rig.probe->set_idle_ms(600000);
    for (int i = 1; i <= 2; ++i) {  // idle at 10: each tick tries again, and fails again
        rig.settle();
        rig.at(kNow + i);
        t.tick(*rig.app);
    }
    rig.settle();
    EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{9, 10, 10, 10}));
    EXPECT_EQ(on_disk(rig.path).state.accumulatedSeconds, 9u);
    EXPECT_EQ(rig.events().size(), 3u) << "every tick still emits";

    layer.fail(false);
    for (int i = 3; i <= 5; ++i) {  // the first one lands; then an idle user writes nothing
        rig.at(kNow + i);
        t.tick(*rig.app);
        rig.settle();
    }
    EXPECT_EQ(layer.totals(), (std::vector<std::uint64_t>{9, 10, 10, 10, 10}));
    const TrackerState landed = on_disk(rig.path).state;
    EXPECT_EQ(landed.accumulatedSeconds, 10u);
    EXPECT_EQ(landed.currentSessionStartedAt, kNow + 3);
}

}  // namespace
}  // namespace corvexa::tracker
