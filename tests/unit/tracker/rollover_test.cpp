// The day's end: the split of the open segment at midnight, across skipped days and the
// time-zone changes that skip or repeat a midnight, the history, and the midnight check.
#include "tracker/rollover.h"

#include <gtest/gtest.h>

#include <map>

#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::store_text;
using testing::TrackerRig;
using testing::utc;
using testing::write_text;

// Counting in its third session, every second so far at work in "code".
std::string working_store(const std::string& date, std::uint64_t total, std::int64_t mark) {
    return testing::counting_store(date, total, mark, 3,
                                   ",\"workSeconds\":" + std::to_string(total) +
                                       ",\"currentApp\":\"code\",\"currentTitle\":\"x\"");
}

TEST(Rollover, TheFirstTickAfterMidnightSplitsTheSegmentAndCountsNothingElse) {
    TrackerRig rig;
    rig.at(utc(2024, 5, 14, 23, 59, 58));
    // The day's seconds in all four categories.
    write_text(rig.path, testing::counting_store("2024-05-14", 100, utc(2024, 5, 14, 23, 59, 58), 3,
                                                 ",\"workSeconds\":40,\"gameSeconds\":30,"
                                                 "\"webSeconds\":20,\"chatSeconds\":10,"
                                                 "\"currentApp\":\"code\",\"currentTitle\":\"x\""));
    auto& t = rig.make();
    rig.front("code", "x");
    rig.at(utc(2024, 5, 15, 0, 0, 3));
    rig.forget_file();
    t.tick(*rig.app);
    EXPECT_EQ(rig.events(), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));
    EXPECT_EQ(rig.app->emitted()[0].payload,
              tracker_rollover_json({"2024-05-14", 102, "2024-05-15", "0ч 1м"}));
    const TrackerState s = t.get_state();
    EXPECT_EQ(s.date, "2024-05-15");
    EXPECT_EQ(s.accumulatedSeconds, 3u);
    EXPECT_EQ(s.workSeconds, 0u) << "the carried share credits no category";
    EXPECT_EQ(s.gameSeconds, 0u);
    EXPECT_EQ(s.webSeconds, 0u);
    EXPECT_EQ(s.chatSeconds, 0u);
    EXPECT_EQ(s.sessionCount, 1u);
    EXPECT_EQ(s.currentSessionStartedAt, utc(2024, 5, 15, 0, 0, 3));
    EXPECT_EQ(s.currentApp, "");
    EXPECT_EQ(s.currentTitle, "");
    EXPECT_TRUE(s.isRunning);
    EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-14", 102, 3}}));
    EXPECT_EQ(rig.stored().state, s);
}

TEST(Rollover, StoppedOrPausedOverMidnightKeepsTheRunState) {
    for (bool paused : {false, true}) {
        TrackerRig rig;
        rig.at(utc(2024, 5, 15, 8));
        write_text(rig.path, store_text("\"date\":\"2024-05-14\",\"accumulatedSeconds\":50,"
                                        "\"sessionCount\":2,\"isRunning\":" +
                                        std::string(paused ? "true" : "false") +
                                        ",\"isPaused\":" + (paused ? "true" : "false")));
        auto& t = rig.make();
        t.check_midnight(*rig.app);
        const TrackerState s = t.get_state();
        EXPECT_EQ(s.accumulatedSeconds, 0u);
        EXPECT_EQ(s.sessionCount, 0u);
        EXPECT_FALSE(s.currentSessionStartedAt);
        EXPECT_EQ(s.isPaused, paused);
        EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-14", 50, 2}}));
    }
}

TEST(Rollover, ASleepAcrossDaysCreditsNoDay) {
    // Asleep from 22:00 while counting, awake two days later at 08:00: nobody watched those
    // 34 hours. The stored day keeps its total, no entry appears for the day in between.
    TrackerRig rig;
    rig.at(utc(2024, 5, 16, 8));
    write_text(rig.path, working_store("2024-05-14", 500, utc(2024, 5, 14, 22)));
    auto& t = rig.make();
    t.check_midnight(*rig.app);
    EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-14", 500, 3}}));
    const TrackerState s = t.get_state();
    EXPECT_EQ(s.date, "2024-05-16");
    EXPECT_EQ(s.accumulatedSeconds, 0u);
    EXPECT_EQ(s.sessionCount, 1u);
    EXPECT_EQ(s.currentSessionStartedAt, utc(2024, 5, 16, 8));
}

TEST(Rollover, SkippedDaysGetNothingOfAShortSegment) {
    // The stored day is days old but the mark is recent (the clock jumped): the part of the
    // segment that lies in today counts for today; the days between get nothing.
    TrackerRig rig;
    rig.at(utc(2024, 5, 14, 0, 0, 30));
    write_text(rig.path, working_store("2024-05-10", 9, utc(2024, 5, 13, 23, 59, 30)));
    auto& t = rig.make();
    t.check_midnight(*rig.app);
    EXPECT_EQ(t.get_history()[0], (TrackerHistoryEntry{"2024-05-10", 9, 3}));
    EXPECT_EQ(t.get_state().accumulatedSeconds, 30u);
}

struct ZoneCase {
    const char* what;
    const char* zone;
    std::string stored;
    std::int64_t mark;
    std::int64_t now;
    std::uint64_t previous;  // the stored day's total after the split (was 100)
    std::uint64_t today;     // the new day's share
    const char* new_date;
};

TEST(Rollover, ZonesWhoseMidnightIsSkippedOrRepeated) {
    const ZoneCase cases[] = {
        // Havana, 2013-03-10: at 00:00 the clocks jump to 01:00 (EST -5 to CDT -4). The
        // stored day's end falls back to now: the whole segment is yesterday's.
        {"skipped midnight", "America/Havana", "2013-03-09", utc(2013, 3, 10, 4, 59, 50),
         utc(2013, 3, 10, 5, 0, 5), 115, 0, "2013-03-10"},
        // Havana, 2013-11-03: at 01:00 CDT the clocks go back to 00:00 CST; midnight is the
        // first 00:00 (04:00 UTC).
        {"repeated midnight", "America/Havana", "2013-11-02", utc(2013, 11, 3, 3, 59, 50),
         utc(2013, 11, 3, 4, 0, 10), 110, 10, "2013-11-03"},
        {"an ordinary zone", "Europe/Berlin", "2024-05-14", utc(2024, 5, 14, 21, 59, 59),
         utc(2024, 5, 14, 22, 0, 1), 101, 1, "2024-05-15"},
        // The longest segment that counts is split like any other; a second longer was not
        // watched, and neither day gets any of it.
        {"a segment as long as the idle threshold", "Europe/Berlin", "2024-05-14",
         utc(2024, 5, 14, 21, 59), utc(2024, 5, 14, 22, 1), 160, 60, "2024-05-15"},
        {"a segment a second longer", "Europe/Berlin", "2024-05-14", utc(2024, 5, 14, 21, 59),
         utc(2024, 5, 14, 22, 1, 1), 100, 0, "2024-05-15"},
        // Apia skipped 2011-12-30 whole: the stored day ends when the calendar resumes.
        {"a skipped day", "Pacific/Apia", "2011-12-29", utc(2011, 12, 30, 9, 59, 50),
         utc(2011, 12, 30, 10, 0, 5), 115, 0, "2011-12-31"},
    };
    for (const auto& c : cases) {
        TrackerRig rig;
        rig.zone = named_zone(c.zone);
        ASSERT_TRUE(rig.zone) << c.zone << " is not in the system's time-zone database";
        rig.at(c.mark);
        write_text(rig.path, working_store(c.stored, 100, c.mark));
        auto& t = rig.make();
        rig.at(c.now);
        t.check_midnight(*rig.app);
        ASSERT_FALSE(t.get_history().empty()) << c.what;
        EXPECT_EQ(t.get_history()[0].seconds, c.previous) << c.what;
        EXPECT_EQ(t.get_state().accumulatedSeconds, c.today) << c.what;
        EXPECT_EQ(t.get_state().date, c.new_date) << c.what;
    }
}

TEST(Rollover, ADateThatIsNoDateOrLiesAheadRollsOverAsItStands) {
    for (const char* stored : {"garbage", "2099-01-01", "2024-5-14x", ""}) {
        TrackerRig rig;
        write_text(rig.path, working_store(stored, 40, utc(2024, 5, 14, 10) - 5));
        auto& t = rig.make();
        t.check_midnight(*rig.app);
        ASSERT_EQ(rig.events().size(), 2u) << stored;
        EXPECT_EQ(rig.app->emitted()[0].payload,
                  tracker_rollover_json({stored, 45, "2024-05-14", "0ч 0м"}))
            << stored;
        EXPECT_EQ(t.get_history()[0].date, stored);
        EXPECT_EQ(t.get_state().accumulatedSeconds, 0u)
            << stored << ": the five seconds went to the stored day, not to both";
    }
}

TEST(Rollover, AMarkAfterNowSplitsNothing) {
    TrackerRig rig;
    write_text(rig.path, working_store("2024-05-13", 40, utc(2024, 5, 14, 11)));
    auto& t = rig.make();
    t.check_midnight(*rig.app);
    EXPECT_EQ(t.get_history()[0].seconds, 40u);
    EXPECT_EQ(t.get_state().accumulatedSeconds, 0u);
}

TEST(Rollover, TheMidnightCheckOnTheSameDayChangesNothing) {
    TrackerRig rig;
    auto& t = rig.make();
    rig.forget_file();
    t.check_midnight(*rig.app);
    EXPECT_TRUE(rig.events().empty());
    EXPECT_FALSE(rig.saved());
    rig.at(testing::utc(2024, 5, 15, 0, 0, 0));
    t.check_midnight(*rig.app);
    EXPECT_TRUE(rig.saved());
    EXPECT_EQ(rig.events(), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));
    t.check_midnight(*rig.app);
    EXPECT_EQ(rig.events().size(), 2u) << "only the first check after midnight finds a new day";
}

TEST(Rollover, AClockSetBackAcrossMidnightAndCorrectedKeepsBothDaysTotals) {
    for (const bool counting : {true, false}) {
        // The 15th has counted 5000 s; the 14th closed with 7000 s.
        TrackerRig rig;
        rig.at(utc(2024, 5, 15, 0, 10));
        const std::string history = "[[\"2024-05-14\",7000,4]]";
        write_text(rig.path,
                   counting
                       ? store_text("\"date\":\"2024-05-15\",\"accumulatedSeconds\":5000,"
                                    "\"sessionCount\":1,\"isRunning\":true,\"isPaused\":false,"
                                    "\"currentSessionStartedAt\":" +
                                        std::to_string(utc(2024, 5, 15, 0, 10)),
                                    history)
                       : store_text("\"date\":\"2024-05-15\",\"accumulatedSeconds\":5000,"
                                    "\"sessionCount\":1,\"isRunning\":false,\"isPaused\":false",
                                    history));
        auto& t = rig.make();
        rig.front("code", "x");
        // Booted with a clock that reads the 14th, then counting on for a minute.
        rig.at(utc(2024, 5, 14, 23, 0));
        t.check_midnight(*rig.app);
        for (int i = 1; i <= 60; ++i) {
            rig.at(utc(2024, 5, 14, 23, 0, i));
            t.tick(*rig.app);
        }
        // Corrected, then the next day's end.
        rig.at(utc(2024, 5, 15, 0, 11));
        t.check_midnight(*rig.app);
        rig.at(utc(2024, 5, 16, 0, 0, 1));
        t.check_midnight(*rig.app);

        const std::uint64_t minute = counting ? 60 : 0;
        std::map<std::string, std::uint64_t> seconds;
        for (const auto& e : t.get_history()) seconds[e.date] = e.seconds;
        EXPECT_EQ(seconds["2024-05-14"], 7000 + minute) << "counting " << counting;
        EXPECT_EQ(seconds["2024-05-15"], 5000u) << "counting " << counting;
        // The day entered again goes on from its recorded sessions too, the one counting
        // over the change among them.
        EXPECT_EQ(t.get_history().back(),
                  (TrackerHistoryEntry{"2024-05-14", 7000 + minute, 4u + (counting ? 1u : 0u)}))
            << "counting " << counting;
        EXPECT_EQ(rig.stored().history.size(), 2u);
    }
}

TEST(History, NewestFirstAtMostThirtyAndUpdatedInPlace) {
    std::vector<TrackerHistoryEntry> h;
    for (int i = 0; i < 30; ++i) h.push_back({"d" + std::to_string(i), 1, 1});
    upsert_history(h, "new", 5, 2);
    ASSERT_EQ(h.size(), 30u);
    EXPECT_EQ(h.front(), (TrackerHistoryEntry{"new", 5, 2}));
    EXPECT_EQ(h.back().date, "d28") << "the oldest goes";
    upsert_history(h, "d10", 9, 9);
    EXPECT_EQ(h[11], (TrackerHistoryEntry{"d10", 9, 9}));
    EXPECT_EQ(h.size(), 30u);
}

TEST(History, ALongStoredHistoryIsCutAtTheNextUpsert) {
    std::string entries = "[";
    for (int i = 0; i < 40; ++i)
        entries += (i ? "," : "") + std::string("[\"d") + std::to_string(i) + "\",1,1]";
    entries += "]";
    TrackerRig rig;
    write_text(rig.path, store_text("\"date\":\"2024-05-13\",\"accumulatedSeconds\":0,"
                                    "\"sessionCount\":0,\"isRunning\":false,\"isPaused\":false",
                                    entries));
    auto& t = rig.make();
    EXPECT_EQ(t.get_history().size(), 40u);
    t.check_midnight(*rig.app);
    EXPECT_EQ(t.get_history().size(), 30u);
    EXPECT_EQ(t.get_history()[0].date, "2024-05-13");
}

}  // namespace
}  // namespace corvexa::tracker
