// The once-a-second count: what a tick credits, when it saves, what it emits.
#include <gtest/gtest.h>

#include <algorithm>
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
        {"a stored mark of this second may have been credited before the save", kNow, 0},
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

TEST(TrackerTick, EachCategoryCountsInItsOwnCounter) {
    struct Case {
        const char* app;
        const char* title;
        std::uint64_t work, game, chat, web;
    } cases[] = {
        {"code", "main.cpp", 3, 0, 0, 0},
        {"mpv", "song.mp3 - mpv", 0, 3, 0, 0},
        {"telegram-desktop", "Chats", 0, 0, 3, 0},
        {"firefox-esr", "New Tab", 0, 0, 0, 3},
    };
    for (const auto& c : cases) {
        TrackerRig rig;
        auto& t = counting_since(rig, kNow - 3);
        rig.front(c.app, c.title);
        t.tick(*rig.app);
        const TrackerState s = t.get_state();
        EXPECT_EQ(s.workSeconds, c.work) << c.app;
        EXPECT_EQ(s.gameSeconds, c.game) << c.app;
        EXPECT_EQ(s.chatSeconds, c.chat) << c.app;
        EXPECT_EQ(s.webSeconds, c.web) << c.app;
    }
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
    // The first tick grants the start's second, and the next counted second pays it back.
    EXPECT_EQ(t.get_state().accumulatedSeconds, 10u);
}

// What a test does to the tracker at a time (seconds after kNow, with fractions).
enum class Op { Start, Pause, Tick, MidnightCheck, Reset };
struct Step {
    Op op;
    double at;
};

fakes::FakeClock::time_point when(double s) {
    return fakes::FakeClock::at_seconds(kNow) +
           std::chrono::round<std::chrono::system_clock::duration>(
               std::chrono::duration<double>(s));
}

// Runs the steps on a tracker with a window in front; the day total after each step. At
// every step the total stays within a second of the time counted so far (starts to pauses):
// it never runs more than a start's granted second ahead of it, and never loses a second (to
// the clock's nanosecond, which the steps' times in binary fractions may miss).
std::vector<std::uint64_t> run_steps(const std::vector<Step>& steps, const std::string& what) {
    TrackerRig rig;
    // Only the count matters here: the store is not written, so that hundreds of pauses take
    // no time.
    rig.save = [](const std::filesystem::path&, const TrackerStore&) { return Result<void>{}; };
    auto& t = rig.make();
    rig.front("code", "x");
    std::vector<std::uint64_t> totals;
    double counted = 0, since = 0;
    bool counting = false;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Step& step = steps[i];
        rig.clock->set(when(step.at));
        if (counting) counted += step.at - since;
        since = step.at;
        switch (step.op) {
            case Op::Start:
                t.start(*rig.app);
                counting = true;
                break;
            case Op::Pause:
                t.stop(*rig.app, true);
                counting = false;
                break;
            case Op::Tick:
                t.tick(*rig.app);
                break;
            case Op::MidnightCheck:
                t.check_midnight(*rig.app);
                break;
            case Op::Reset:
                t.reset(*rig.app);
                break;
        }
        const std::uint64_t total = t.get_state().accumulatedSeconds;
        totals.push_back(total);
        // A day's end gives the new day what it holds; the count goes on from there.
        if (step.op == Op::MidnightCheck || step.op == Op::Reset)
            counted = static_cast<double>(total);
        EXPECT_LE(static_cast<double>(total), counted + 1)
            << what << ": step " << i << " at " << step.at << " counted " << counted;
        EXPECT_GT(static_cast<double>(total), counted - 1 - 1e-6)
            << what << ": step " << i << " at " << step.at << " counted " << counted;
    }
    return totals;
}

// Ticks at the given times of a tracker started at `start`; the day total after each tick.
std::vector<std::uint64_t> totals_after_ticks(double start, const std::vector<double>& at,
                                              const std::string& what) {
    std::vector<Step> steps{{Op::Start, start}};
    for (double s : at) steps.push_back({Op::Tick, s});
    auto totals = run_steps(steps, what);
    totals.erase(totals.begin());
    return totals;
}

TEST(TrackerTick, TicksThatStraddleSecondBoundariesCreditTheTimeThatPassed) {
    struct Case {
        const char* what;
        double start;
        std::vector<double> at;
        std::vector<std::uint64_t> totals;
    } cases[] = {
        // The schedule sits just before the boundary; one tick comes late across it and the
        // next is on time in the same second.
        {"a late tick across a boundary, then one on time",
         0.0,
         {0.99, 1.99, 3.02, 3.99, 4.99},
         {1, 1, 3, 3, 4}},
        {"every other tick late across it",
         0.2,
         {0.97, 2.01, 2.97, 4.03, 4.98, 6.02, 6.97, 8.04, 8.97, 10.01},
         {1, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"late ticks in a row, then on time",
         0.5,
         {0.95, 2.10, 3.05, 4.02, 4.95, 5.95},
         {1, 1, 2, 3, 4, 5}},
        {"a stall of three seconds across boundaries", 0.0, {0.98, 4.30, 4.98, 5.98}, {1, 4, 4, 5}},
        {"the session starts in a late tick's second",
         3.4,
         {3.5, 4.01, 4.97, 6.03, 6.96},
         {1, 1, 1, 2, 3}},
        {"jitter either side of the boundary",
         0.0,
         {0.999, 2.003, 2.998, 4.001, 4.999, 5.999, 7.002, 7.999, 9.001},
         {1, 2, 2, 4, 4, 5, 7, 7, 9}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(totals_after_ticks(c.start, c.at, c.what), c.totals) << c.what;
}

TEST(TrackerTick, APauseAndAResumeNeverCreditAWallSecondTwice) {
    // Counting since kNow with a tick at 0.9 past each second, then one pause: where the
    // pause begins and ends within the seconds decides nothing beyond the time it took.
    struct Case {
        const char* what;
        double pause, resume;
        std::uint64_t at_pause;
        std::vector<double> ticks;  // after the resume
        std::vector<std::uint64_t> totals;
    } cases[] = {
        {"within one second, after its tick", 10.92, 10.97, 10, {11.9, 12.9}, {11, 12}},
        {"within one second, before its tick", 10.2, 10.4, 10, {10.9, 11.9, 12.9}, {10, 11, 12}},
        // The stop credits the second just begun; the start's tick in it must not again.
        {"a stop just past a boundary, the start in that second",
         11.05,
         11.1,
         11,
         {11.9, 12.9},
         {11, 12}},
        {"across a boundary", 10.95, 11.05, 10, {11.9, 12.9}, {11, 12}},
        // The start's second is granted at its tick and paid back by the next.
        {"a whole second, from the middle of one", 10.5, 11.5, 10, {11.9, 12.9}, {11, 11}},
        {"a whole second, from just before its tick", 10.85, 11.85, 10, {11.9, 12.9}, {11, 11}},
        {"several seconds", 10.2, 13.7, 10, {13.9, 14.9}, {11, 11}},
        {"ended by a start at the same instant", 10.5, 10.5, 10, {10.9, 11.9}, {10, 11}},
    };
    for (const auto& c : cases) {
        std::vector<Step> steps{{Op::Start, 0.0}};
        for (int k = 0; k + 0.9 < c.pause; ++k) steps.push_back({Op::Tick, k + 0.9});
        steps.push_back({Op::Pause, c.pause});
        steps.push_back({Op::Start, c.resume});
        for (double s : c.ticks) steps.push_back({Op::Tick, s});
        const auto totals = run_steps(steps, c.what);
        const std::size_t paused = totals.size() - c.ticks.size() - 2;
        EXPECT_EQ(totals[paused], c.at_pause) << c.what;
        EXPECT_EQ(totals[paused + 1], c.at_pause) << c.what << ": the start credits nothing";
        EXPECT_EQ(std::vector<std::uint64_t>(totals.begin() + static_cast<long>(paused) + 2,
                                             totals.end()),
                  c.totals)
            << c.what;
    }
}

TEST(TrackerTick, AfterADayEndsTheCountGoesOnFromIt) {
    // Counting with a tick every second that leaves 0.9 s counted below the whole seconds,
    // the last one just before the day's end. The day's end credits the old day up to then
    // and takes that rest with it: the new day counts from its start, nothing twice and no
    // start's grant.
    const double midnight = static_cast<double>(utc(2024, 5, 15) - kNow);
    struct Case {
        const char* what;
        double end;  // the day's end
        Op op;
        std::vector<double> then;  // ticks, then a pause
        std::vector<std::uint64_t> totals;
    } cases[] = {
        {"the midnight check",
         midnight + 0.03,
         Op::MidnightCheck,
         {midnight + 0.9, midnight + 1.9, midnight + 2.5},
         {0, 1, 2}},
        {"a reset", 5.85, Op::Reset, {5.9, 6.5}, {0, 0}},
    };
    for (const auto& c : cases) {
        std::vector<Step> steps{{Op::Start, c.end - 4.95}};
        for (double s = c.end - 4.05; s < c.end; s += 1.0) steps.push_back({Op::Tick, s});
        steps.push_back({c.op, c.end});
        for (double s : c.then) steps.push_back({Op::Tick, s});
        steps.back().op = Op::Pause;
        const auto totals = run_steps(steps, c.what);
        EXPECT_EQ(std::vector<std::uint64_t>(totals.end() - static_cast<long>(c.then.size()),
                                             totals.end()),
                  c.totals)
            << c.what;
    }
}

TEST(TrackerTick, PausesOverAMinuteOrTwoCreditTheTimeThatWasNotPaused) {
    // A pause of `pause` seconds every `every` seconds for `span` seconds, the tick schedule
    // and the pauses at several phases within the second: the total stays within 1 % and a
    // second of the time that was not paused, for however the pauses fall on the seconds.
    struct Case {
        const char* what;
        double pause, every, span;
    } cases[] = {
        {"50 ms every 0.7 s", 0.05, 0.7, 25.3},
        {"1 s every 5 s", 1.0, 5.0, 121.6},
    };
    for (const auto& c : cases) {
        for (double tick_phase : {0.05, 0.5, 0.95}) {
            for (double pause_phase : {0.0, 0.3, 0.65}) {
                std::vector<Step> steps;
                for (double s = tick_phase; s < c.span; s += 1.0) steps.push_back({Op::Tick, s});
                double unpaused = 0;
                for (double s = pause_phase; s < c.span; s += c.every) {
                    const double pause = std::min(s + c.every - c.pause, c.span);
                    steps.push_back({Op::Start, s});
                    steps.push_back({Op::Pause, pause});
                    unpaused += pause - s;
                }
                std::stable_sort(steps.begin(), steps.end(),
                                 [](const Step& a, const Step& b) { return a.at < b.at; });
                const std::string what = std::string(c.what) + ", ticks at ." +
                                         std::to_string(tick_phase) + ", pauses from ." +
                                         std::to_string(pause_phase);
                const auto total = static_cast<double>(run_steps(steps, what).back());
                EXPECT_NEAR(total, unpaused, unpaused * 0.01 + 1) << what;
            }
        }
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
    const auto totals = totals_after_ticks(phase, at, "ten busy minutes");
    EXPECT_EQ(totals.back(), static_cast<std::uint64_t>(at.back() - phase));
}

}  // namespace
}  // namespace corvexa::tracker
