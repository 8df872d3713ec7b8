// The once-a-second count: what a tick credits, when it saves, what it emits.
#include <gtest/gtest.h>

#include "runtime/interval.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::store_text;
using testing::TrackerRig;
using testing::utc;
using testing::write_text;

// 10:00:00 UTC on the test day, in epoch seconds. Ticks move the rig's clock forward from here.
const std::int64_t kNow = utc(2024, 5, 14, 10);

// A counting tracker whose mark is `mark`, loaded from the store file.
TrackerManager& counting_since(TrackerRig& rig, std::int64_t mark, std::uint64_t total = 0) {
    // The store is saved as counting with mark `mark`, so the first tick measures its credit from
    // that mark.
    write_text(rig.path, testing::counting_store("2024-05-14", total, mark));
    return rig.make();
}

// The credit is now − mark when that gap is 1 to 120 s. A zero gap or a future mark counts 1, and
// a gap above 120 counts 0. For example, a mark of kNow−7 credits 7 and kNow−121 credits 0. Every
// case moves the mark to now and emits exactly one tick event carrying the new state's JSON.
TEST(TrackerTick, CreditsTheSecondsSinceTheMarkToTheWindowInFront) {
    struct Case {
        const char* what;
        std::int64_t mark;
        std::uint64_t credited;
    } cases[] = {
        {"one second", kNow - 1, 1},
        {"the same second counts one", kNow, 1},
        {"a mark in the future counts one", kNow + 5, 1},
        {"missed seconds of a busy moment", kNow - 7, 7},
        {"up to the idle threshold", kNow - 120, 120},
        {"longer was not watched", kNow - 121, 0},
        {"a mark from a store saved hours ago", kNow - 5 * 3600, 0},
        {"the oldest mark the file can hold", INT64_MIN, 0},
    };
    for (const auto& c : cases) {
        TrackerRig rig;
        auto& t = counting_since(rig, c.mark);
        rig.front("code", "main.cpp — corvexa");
        t.tick(*rig.app);
        const TrackerState s = t.get_state();
        EXPECT_EQ(s.accumulatedSeconds, c.credited) << c.what;
        // The "code" window counts as work, so the work counter moves with the total.
        EXPECT_EQ(s.workSeconds, c.credited) << c.what;
        EXPECT_EQ(s.currentSessionStartedAt, kNow) << c.what;
        EXPECT_EQ(rig.events(), std::vector<std::string>{"tracker://tick"}) << c.what;
        EXPECT_EQ(rig.last_payload(), tracker_state_json(s));
    }
}

// The three-hour gap credits nothing but still moves the mark to kNow. The next tick therefore
// adds only 1: 40 + 0 + 1 = 41.
TEST(TrackerTick, AfterAnUnwatchedGapCountingGoesOnFromNow) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 3 * 3600, 40);
    rig.front("code", "x");
    t.tick(*rig.app);
    rig.at(kNow + 1);
    t.tick(*rig.app);
    EXPECT_EQ(t.get_state().accumulatedSeconds, 41u);
}

TEST(TrackerTick, TotalsStopAtTheirLargestValue) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 5, 18446744073709551610ull);
    rig.front("code", "x");
    t.tick(*rig.app);
    // Five seconds added to 18446744073709551610 reach 18446744073709551615, the unsigned 64-bit
    // maximum.
    EXPECT_EQ(t.get_state().accumulatedSeconds, 18446744073709551615ull);
}

TEST(TrackerTick, AnIdleUserCountsNothingAndTheMarkFollows) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 3, 5);
    rig.front("code", "x");
    // 120000 ms already counts as idle. Nothing is credited and the current app is cleared, yet
    // the mark moves to now and the tick still emits.
    rig.probe->set_idle_ms(120000);
    t.tick(*rig.app);
    TrackerState s = t.get_state();
    EXPECT_EQ(s.accumulatedSeconds, 5u);
    EXPECT_EQ(s.currentSessionStartedAt, kNow);
    EXPECT_EQ(s.currentApp, "");
    EXPECT_EQ(rig.events(), std::vector<std::string>{"tracker://tick"});

    rig.at(kNow + 1);
    rig.probe->set_idle_ms(0);
    t.tick(*rig.app);
    // Because the mark followed while idle, the first active tick adds 1 rather than the idle
    // span.
    EXPECT_EQ(t.get_state().accumulatedSeconds, 6u);
}

// For both flag sets, a stopped or a paused tracker, the tick gives no credit, no event and no
// save, and takes no window snapshot.
TEST(TrackerTick, StoppedOrPausedDoesNothing) {
    for (const char* flags :
         {"\"isRunning\":false,\"isPaused\":false", "\"isRunning\":true,\"isPaused\":true"}) {
        TrackerRig rig;
        write_text(rig.path, store_text("\"date\":\"2024-05-14\",\"accumulatedSeconds\":10,"
                                        "\"sessionCount\":1," +
                                        std::string(flags)));
        auto& t = rig.make();
        rig.front("code", "x");
        // Clears the record of the store file, so rig.saved() afterwards tells whether this tick
        // wrote it.
        rig.forget_file();
        t.tick(*rig.app);
        EXPECT_EQ(t.get_state().accumulatedSeconds, 10u);
        EXPECT_TRUE(rig.events().empty());
        EXPECT_FALSE(rig.saved());
        EXPECT_EQ(rig.probe->snapshots(), 0) << "no snapshot while not counting";
    }
}

// Tick one credits the named chat process. Tick two sees an unnamed process, so its title "Some
// page" puts the second in web. Tick three has nothing focused and credits web again. currentApp
// keeps the last name seen and currentTitle the last title.
TEST(TrackerTick, WithoutANameTheTitleDecidesAndTheLastNameStays) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 1);
    rig.front("telegram-desktop", "Chats");
    t.tick(*rig.app);
    rig.probe->focus("Some page", 99);  // a process we may not look at
    rig.at(kNow + 1);
    t.tick(*rig.app);
    rig.probe->focus_nothing();
    rig.at(kNow + 2);
    t.tick(*rig.app);
    const TrackerState s = t.get_state();
    EXPECT_EQ(s.chatSeconds, 1u);
    EXPECT_EQ(s.webSeconds, 2u);
    EXPECT_EQ(s.currentApp, "telegram-desktop");
    EXPECT_EQ(s.currentTitle, "Some page");
}

// A tick saves only when its new total lands on a multiple of ten that differs from the loaded
// total. 9→10 and 19→20 save, and 9→11 passes 10 without landing on it. An idle tick leaves 10 or
// 0 as loaded, and start-up already wrote those.
TEST(TrackerTick, SavesWhenTheTotalReachesAMultipleOfTenAndHasMoved) {
    struct Case {
        const char* what;
        std::uint64_t total;
        std::int64_t mark;
        bool idle;
        bool saves;
    } cases[] = {
        {"9 to 10", 9, kNow - 1, false, true},
        {"9 to 11 steps over it", 9, kNow - 2, false, false},
        {"19 to 20", 19, kNow - 1, false, true},
        {"idle at 10, saved at start-up", 10, kNow - 1, true, false},
        {"idle at 0, saved at start-up", 0, kNow - 1, true, false},
    };
    for (const auto& c : cases) {
        TrackerRig rig;
        auto& t = counting_since(rig, c.mark, c.total);
        rig.front("code", "x");
        rig.probe->set_idle_ms(c.idle ? 600000 : 0);
        rig.forget_file();
        t.tick(*rig.app);
        EXPECT_EQ(rig.saved(), c.saves) << c.what;
        if (c.saves) {
            EXPECT_EQ(rig.stored().state, t.get_state());
        }
    }
}

// After the save at 20, five idle ticks keep the total at 20, and none of them writes again.
TEST(TrackerTick, AnIdleUserDoesNotWriteTheDiskEverySecond) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 1, 19);
    rig.front("code", "x");
    t.tick(*rig.app);  // 20: saved
    ASSERT_EQ(rig.stored().state.accumulatedSeconds, 20u);
    rig.probe->set_idle_ms(300000);
    for (int i = 1; i <= 5; ++i) {
        rig.forget_file();
        rig.at(kNow + i);
        t.tick(*rig.app);
        EXPECT_FALSE(rig.saved()) << "idle tick " << i;
    }
}

TEST(TrackerTick, AStalledTickCountsTheStallOnce) {
    // The tick task's schedule: a tick that comes late runs once, and the missed ones are
    // skipped. Drive it on virtual time, with the process held up for 5.3 s after its third
    // tick: the late tick counts the gap, and nothing counts it again.
    TrackerRig rig;
    auto& t = rig.make();
    t.start(*rig.app);
    rig.front("code", "x");
    using Steady = runtime::IntervalSchedule::Clock;
    const Steady::time_point t0{};
    runtime::IntervalSchedule schedule(t0, std::chrono::seconds(1));
    Steady::time_point v = t0;
    while (v < t0 + std::chrono::seconds(10)) {
        // Virtual waiting jumps to the next deadline, unless the stall has already carried v past
        // it.
        v = std::max(v, schedule.next_deadline());  // the wait for the next tick
        schedule.take(v);
        // The fake wall clock follows virtual steady time, offset from kNow.
        rig.clock->set(fakes::FakeClock::at_seconds(kNow) + (v - t0));
        t.tick(*rig.app);
        // This is the stall after the tick at 2 s. Its gap of just over five seconds is under the
        // 120 s limit, so the late tick credits it instead of dropping it.
        if (v == t0 + std::chrono::seconds(2)) v += std::chrono::milliseconds(5300);
    }
    // The first tick shares the start's second and counts one, as every same-second tick.
    EXPECT_EQ(t.get_state().accumulatedSeconds, 10u + 1u);
}

}  // namespace
}  // namespace corvexa::tracker
