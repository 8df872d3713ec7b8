// The once-a-second count: what a tick credits, when it saves, what it emits.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "runtime/interval.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::store_text;
using testing::TrackerRig;
using testing::utc;
using testing::write_text;

const std::int64_t kNow = utc(2024, 5, 14, 10);

// A counting tracker whose mark is `mark`, loaded from the store file.
TrackerManager& counting_since(TrackerRig& rig, std::int64_t mark, std::uint64_t total = 0) {
    write_text(rig.path, testing::counting_store("2024-05-14", total, mark));
    return rig.make();
}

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
        EXPECT_EQ(s.workSeconds, c.credited) << c.what;
        EXPECT_EQ(s.currentSessionStartedAt, kNow) << c.what;
        EXPECT_EQ(rig.events(), std::vector<std::string>{"tracker://tick"}) << c.what;
        EXPECT_EQ(rig.last_payload(), tracker_state_json(s));
    }
}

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
    EXPECT_EQ(t.get_state().accumulatedSeconds, 18446744073709551615ull);
}

TEST(TrackerTick, AnIdleUserCountsNothingAndTheMarkFollows) {
    TrackerRig rig;
    auto& t = counting_since(rig, kNow - 3, 5);
    rig.front("code", "x");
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
    EXPECT_EQ(t.get_state().accumulatedSeconds, 6u);
}

TEST(TrackerTick, StoppedOrPausedDoesNothing) {
    for (const char* flags :
         {"\"isRunning\":false,\"isPaused\":false", "\"isRunning\":true,\"isPaused\":true"}) {
        TrackerRig rig;
        write_text(rig.path, store_text("\"date\":\"2024-05-14\",\"accumulatedSeconds\":10,"
                                        "\"sessionCount\":1," +
                                        std::string(flags)));
        auto& t = rig.make();
        rig.front("code", "x");
        rig.forget_file();
        t.tick(*rig.app);
        EXPECT_EQ(t.get_state().accumulatedSeconds, 10u);
        EXPECT_TRUE(rig.events().empty());
        EXPECT_FALSE(rig.saved());
        EXPECT_EQ(rig.probe->snapshots(), 0) << "no snapshot while not counting";
    }
}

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
        v = std::max(v, schedule.next_deadline());  // the wait for the next tick
        schedule.take(v);
        rig.clock->set(fakes::FakeClock::at_seconds(kNow) + (v - t0));
        t.tick(*rig.app);
        if (v == t0 + std::chrono::seconds(2)) v += std::chrono::milliseconds(5300);
    }
    // The first tick shares the start's second and counts one, as every same-second tick.
    EXPECT_EQ(t.get_state().accumulatedSeconds, 10u + 1u);
}

// Ticks at the given times (seconds after kNow, with fractions) of a tracker started at
// kNow + `start`; the day total after each tick.
std::vector<std::uint64_t> totals_after_ticks(double start, const std::vector<double>& at) {
    TrackerRig rig;
    auto& t = rig.make();
    const auto when = [](double s) {
        return fakes::FakeClock::at_seconds(kNow) +
               std::chrono::duration_cast<std::chrono::system_clock::duration>(
                   std::chrono::duration<double>(s));
    };
    rig.clock->set(when(start));
    t.start(*rig.app);
    rig.front("code", "x");
    std::vector<std::uint64_t> totals;
    for (double s : at) {
        rig.clock->set(when(s));
        t.tick(*rig.app);
        totals.push_back(t.get_state().accumulatedSeconds);
    }
    return totals;
}

// Over every stretch between two ticks the credited seconds stay within the wall-clock
// seconds that passed, the session's first second (granted at its start) aside, and none of
// them is lost.
void expect_within_passed_seconds(double start, const std::vector<double>& at,
                                  const std::vector<std::uint64_t>& totals, const char* what) {
    const auto second = [](double s) { return static_cast<std::int64_t>(std::floor(s)); };
    for (std::size_t j = 0; j < at.size(); ++j) {
        const auto since_start = static_cast<std::uint64_t>(second(at[j]) - second(start));
        ASSERT_LE(totals[j], since_start + 1) << what << ": tick " << j << " at " << at[j];
        ASSERT_GE(totals[j], since_start) << what << ": tick " << j << " lost seconds";
        for (std::size_t i = 0; i < j; ++i)
            ASSERT_LE(totals[j] - totals[i],
                      static_cast<std::uint64_t>(second(at[j]) - second(at[i])))
                << what << ": from tick " << i << " at " << at[i] << " to tick " << j << " at "
                << at[j];
    }
}

TEST(TrackerTick, TicksThatStraddleSecondBoundariesCreditOnlyTheSecondsThatPassed) {
    struct Case {
        const char* what;
        double start;
        std::vector<double> at;
        std::uint64_t credited;
    } cases[] = {
        // The schedule sits just before the boundary; one tick comes late across it and the
        // next is on time in the same second.
        {"a late tick across a boundary, then one on time", 0.0, {0.99, 1.99, 3.02, 3.99, 4.99}, 5},
        {"every other tick late across it",
         0.2,
         {0.97, 2.01, 2.97, 4.03, 4.98, 6.02, 6.97, 8.04, 8.97, 10.01},
         11},
        {"late ticks in a row, then on time", 0.5, {0.95, 2.10, 3.05, 4.02, 4.95, 5.95}, 6},
        {"a stall of three seconds across boundaries", 0.0, {0.98, 4.30, 4.98, 5.98}, 6},
        {"the session starts in a late tick's second", 3.4, {3.5, 4.01, 4.97, 6.03, 6.96}, 4},
        {"jitter either side of the boundary",
         0.0,
         {0.999, 2.003, 2.998, 4.001, 4.999, 5.999, 7.002, 7.999, 9.001},
         10},
    };
    for (const auto& c : cases) {
        const auto totals = totals_after_ticks(c.start, c.at);
        EXPECT_EQ(totals.back(), c.credited) << c.what;
        expect_within_passed_seconds(c.start, c.at, totals, c.what);
    }
}

TEST(TrackerTick, ABusyMachineCountsTheWallClockOnTheTickSchedule) {
    // The tick task's schedule on the steady clock, its grid just before the wall second's
    // boundary, each tick late by up to 150 ms as on a machine kept busy, for ten minutes.
    std::mt19937 random(29);
    std::uniform_int_distribution<int> late_ms(0, 150);
    using Steady = runtime::IntervalSchedule::Clock;
    const Steady::time_point t0{};
    runtime::IntervalSchedule schedule(t0, std::chrono::seconds(1));
    const double phase = 0.93;  // the wall-clock fraction of the grid's first point
    std::vector<double> at;
    Steady::time_point v = t0;
    while (v < t0 + std::chrono::minutes(10)) {
        v = std::max(v, schedule.next_deadline()) + std::chrono::milliseconds(late_ms(random));
        schedule.take(v);
        at.push_back(phase + std::chrono::duration<double>(v - t0).count());
    }
    const auto totals = totals_after_ticks(phase, at);
    expect_within_passed_seconds(phase, at, totals, "ten busy minutes");
}

}  // namespace
}  // namespace corvexa::tracker
