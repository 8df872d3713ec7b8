// The tracker's saves on the store's writer thread: the tick never waits for the disk and its
// newest state lands, every other save is on disk when its operation returns, and a failed
// save is tried again as before.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "file_layer.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::FileLayer;
using testing::kPatience;
using testing::on_disk;
using testing::ReleaseAtEnd;
using testing::TrackerRig;
using testing::utc;
using testing::write_text;

const std::int64_t kNow = utc(2024, 5, 14, 10);

// A tracker saving through `layer` whose store holds 9 counted seconds, counting "code" from
// kNow: its next tick reaches 10 and saves.
TrackerManager& counting_through(TrackerRig& rig, FileLayer& layer) {
    rig.save = layer.saver();
    write_text(rig.path, testing::counting_store("2024-05-14", 9, kNow - 1));
    auto& t = rig.make();
    rig.front("code", "main.cpp");
    return t;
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
