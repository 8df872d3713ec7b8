// The manager: its store file at start-up, the operations the commands reach with their
// saves and events in order, and the unusable lock.
#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>
#include <sys/stat.h>

#include <cstdlib>

#include "base/log.h"
#include "tracker/store_file.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::read_text;
using testing::store_text;
using testing::TrackerRig;
using testing::utc;
using testing::write_text;
namespace fs = std::filesystem;

// 10:00:00 UTC on the test day. The rig's clock starts here, so kNow also names backups and marks.
const std::int64_t kNow = utc(2024, 5, 14, 10);

// Builds the members of a stopped, unpaused day with one session and total `total`, dated `date`.
// `extra` must begin with a comma.
std::string state_members(std::uint64_t total, const std::string& extra = "",
                          const std::string& date = "2024-05-14") {
    return "\"date\":\"" + date + "\",\"accumulatedSeconds\":" + std::to_string(total) +
           ",\"sessionCount\":1,\"isRunning\":false,\"isPaused\":false" + extra;
}

// With no file, start-up writes today's fresh store. The folder gets mode 0700 and the file 0600.
TEST(TrackerStartUp, NoFileGivesTodaysDefaultStoreOnDisk) {
    TrackerRig rig;
    rig.make();
    EXPECT_EQ(rig.stored(), (TrackerStore{TrackerState::fresh("2024-05-14"), {}}));
    struct stat st{};
    ASSERT_EQ(::stat(rig.path.parent_path().c_str(), &st), 0);
    // Masking with 0777 keeps only the permission bits.
    EXPECT_EQ(st.st_mode & 0777, 0700u) << "the data folder holds window titles";
    ASSERT_EQ(::stat(rig.path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// A past date with both flags set, a counter and a history entry loads unchanged, with no rollover
// at start-up. The file left on disk equals the loaded state.
TEST(TrackerStartUp, AStoredDayIsTakenAsItStands) {
    TrackerRig rig;
    write_text(rig.path, store_text("\"date\":\"2024-05-01\",\"accumulatedSeconds\":5,"
                                    "\"sessionCount\":2,\"isRunning\":true,\"isPaused\":true,"
                                    "\"workSeconds\":5,\"currentApp\":\"code\"",
                                    "[{\"date\":\"2024-04-30\",\"seconds\":9,\"sessions\":1}]"));
    rig.make();
    const TrackerState s = rig.tracker->get_state();
    EXPECT_EQ(s.date, "2024-05-01");
    EXPECT_TRUE(s.isRunning);
    EXPECT_TRUE(s.isPaused);
    EXPECT_EQ(s.currentApp, "code");
    EXPECT_EQ(rig.tracker->get_history().size(), 1u);
    EXPECT_EQ(rig.stored().state, s);
}

// Each unusable file is tried: malformed JSON, an empty file, and a state lacking required
// members. Each is renamed to "<path>.corrupt-<epoch seconds>" before today's default is written.
// A second one in the same second gets "-1" appended instead of overwriting the first backup.
TEST(TrackerStartUp, AnUnusableFileIsSetAsideBeforeTheDefaultReplacesIt) {
    const std::string bad[] = {"{not json", "", store_text("\"date\":\"2024-05-14\"")};
    for (const auto& content : bad) {
        TrackerRig rig;
        // Twice in the same second: the second copy must not replace the first.
        write_text(rig.path, content);
        rig.make();
        // The extra space lets the second kept copy be told apart from the first.
        write_text(rig.path, content + " ");
        rig.make();
        EXPECT_EQ(rig.stored(), (TrackerStore{TrackerState::fresh("2024-05-14"), {}}));
        const fs::path kept = rig.path.string() + ".corrupt-" + std::to_string(kNow);
        EXPECT_EQ(read_text(kept), content);
        EXPECT_EQ(read_text(kept.string() + "-1"), content + " ");
    }
}

// A day whose four counters are all zero is split on load: work gets floor(70% of total) and web
// the rest. For example, 15 gives 10 and 5, and 1 gives 0 and 1. The 64-bit maximum gives
// 12912720851596686130 and 5534023222112865485, which sum back to it exactly. Any nonzero counter,
// even chatSeconds 1, leaves the counters as stored.
TEST(TrackerStartUp, OldStoresAreSplitSeventyThirty) {
    struct Case {
        std::uint64_t total;
        std::string counters;
        std::uint64_t work, web;
        std::uint64_t game = 0;
    } cases[] = {
        {100, "", 70, 30},
        {15, "", 10, 5},
        {1, "", 0, 1},
        {0, "", 0, 0},
        {100, ",\"chatSeconds\":1", 0, 0},
        // A day counted in one category alone is no old store, whichever the category.
        {100, ",\"gameSeconds\":100", 0, 0, 100},
        {100, ",\"workSeconds\":100", 100, 0},
        {100, ",\"webSeconds\":100", 0, 100},
        {18446744073709551615ull, "", 12912720851596686130ull, 5534023222112865485ull},
    };
    for (const auto& c : cases) {
        TrackerRig rig;
        write_text(rig.path, store_text(state_members(c.total, c.counters)));
        rig.make();
        const TrackerState s = rig.stored().state;
        EXPECT_EQ(s.workSeconds, c.work) << c.total << c.counters;
        EXPECT_EQ(s.webSeconds, c.web) << c.total << c.counters;
        EXPECT_EQ(s.gameSeconds, c.game) << c.total << c.counters;
        // The split state is held in memory and written to the file alike.
        EXPECT_EQ(rig.tracker->get_state(), s);
    }
}

// With APPDATA set, the store goes under the app's subfolder of it, and the call creates that
// folder. With none of the three variables set, the path is a bare file name that resolves against
// the working directory. That directory is pointed at the rig's folder first, so nothing lands
// elsewhere.
TEST(TrackerStartUp, StorePathFollowsTheDataFolderMapping) {
    TrackerRig rig;
    const fs::path cwd = fs::current_path();
    fs::current_path(rig.dir);
    auto keep = [](const char* name) -> std::optional<std::string> {
        const char* v = std::getenv(name);
        return v ? std::optional<std::string>(v) : std::nullopt;
    };
    // The current values are kept so the end of the test can restore them. An unset variable is
    // kept as nullopt, so put removes it again.
    const auto appdata = keep("APPDATA"), xdg = keep("XDG_DATA_HOME"), home = keep("HOME");
    struct Case {
        std::optional<std::string> appdata, xdg, home;
        fs::path want;
    } cases[] = {
        {rig.dir.string() + "/a", "/x", "/h", rig.dir / "a" / "Corvexa" / "tracker_store.json"},
        {std::nullopt, std::nullopt, std::nullopt, "tracker_store.json"},
    };
    // The 1 makes setenv overwrite an existing value, and an empty optional unsets the variable.
    auto put = [](const char* name, const std::optional<std::string>& v) {
        if (v)
            ::setenv(name, v->c_str(), 1);
        else
            ::unsetenv(name);
    };
    for (const auto& c : cases) {
        put("APPDATA", c.appdata);
        put("XDG_DATA_HOME", c.xdg);
        put("HOME", c.home);
        const fs::path got = default_store_path();
        EXPECT_EQ(got, c.want);
        if (got.has_parent_path()) {
            EXPECT_TRUE(fs::is_directory(got.parent_path())) << got;
        }
    }
    put("APPDATA", appdata);
    put("XDG_DATA_HOME", xdg);
    put("HOME", home);
    fs::current_path(cwd);
}

// Start from stopped counts a session, sets the mark to now, saves and emits one tick with the
// state's JSON. A pause keeps isRunning and clears the mark. Start from that pause resumes with a
// new mark and the same session count.
TEST(TrackerOperations, StartFromStoppedAndFromPaused) {
    TrackerRig rig;
    auto& t = rig.make();
    rig.forget_file();
    TrackerState s = t.start(*rig.app);
    EXPECT_TRUE(rig.saved());
    EXPECT_EQ(s.sessionCount, 1u);
    EXPECT_TRUE(s.isRunning);
    EXPECT_FALSE(s.isPaused);
    EXPECT_EQ(s.currentSessionStartedAt, kNow);
    EXPECT_EQ(rig.events(), std::vector<std::string>{"tracker://tick"});
    EXPECT_EQ(rig.last_payload(), tracker_state_json(s));
    EXPECT_EQ(rig.stored().state, s);

    rig.at(kNow + 5);
    s = t.stop(*rig.app, /*pauseOnly=*/true);
    EXPECT_TRUE(s.isRunning);
    EXPECT_TRUE(s.isPaused);
    EXPECT_FALSE(s.currentSessionStartedAt);

    rig.at(kNow + 60);
    rig.forget_file();
    s = t.start(*rig.app);
    EXPECT_TRUE(rig.saved());
    EXPECT_EQ(s.sessionCount, 1u) << "resuming a pause is the same session";
    EXPECT_FALSE(s.isPaused);
    EXPECT_EQ(s.currentSessionStartedAt, kNow + 60);
}

// Stopping from a pause adds nothing more. Pausing at 5 and stopping at 9 leaves 5, while counting
// straight to 9 leaves 9. Either way the stopped state is on disk.
TEST(TrackerOperations, StopEndsTheRunWhetherCountingOrPaused) {
    for (const bool paused : {false, true}) {
        TrackerRig rig;
        auto& t = rig.make();
        t.start(*rig.app);
        rig.at(kNow + 5);
        if (paused) t.stop(*rig.app, true);
        rig.at(kNow + 9);
        const TrackerState s = t.stop(*rig.app, false);
        EXPECT_FALSE(s.isRunning) << "paused " << paused;
        EXPECT_FALSE(s.isPaused) << "paused " << paused;
        EXPECT_FALSE(s.currentSessionStartedAt) << "paused " << paused;
        EXPECT_EQ(s.accumulatedSeconds, paused ? 5u : 9u);
        EXPECT_EQ(rig.stored().state, s);
    }
}

// A second start leaves the state as it was and writes nothing, yet still emits one tick.
// events(n) lists only the events after the first n.
TEST(TrackerOperations, StartWhileCountingChangesAndSavesNothing) {
    TrackerRig rig;
    auto& t = rig.make();
    const TrackerState before = t.start(*rig.app);
    rig.at(kNow + 3);
    rig.forget_file();
    const std::size_t n = rig.event_count();
    EXPECT_EQ(t.start(*rig.app), before);
    EXPECT_FALSE(rig.saved());
    EXPECT_EQ(rig.events(n), std::vector<std::string>{"tracker://tick"});
}

// Pausing a stopped tracker sets isPaused while isRunning stays false. The next start counts it as
// a new session.
TEST(TrackerOperations, PauseOnAStoppedTrackerThenStartCountsASession) {
    TrackerRig rig;
    auto& t = rig.make();
    TrackerState s = t.stop(*rig.app, true);
    EXPECT_FALSE(s.isRunning);
    EXPECT_TRUE(s.isPaused);
    s = t.start(*rig.app);
    EXPECT_EQ(s.sessionCount, 1u);
    EXPECT_FALSE(s.isPaused);
}

// Stop credits the whole 30 s segment to the chat window in front, even while the user is idle. It
// clears the mark and saves.
TEST(TrackerOperations, StopCreditsTheClosingSegmentToTheWindowInFront) {
    TrackerRig rig;
    auto& t = rig.make();
    t.start(*rig.app);
    rig.front("telegram-desktop", "Saved Messages");
    rig.probe->set_idle_ms(500000);  // idle or not, the segment is the window's
    rig.at(kNow + 30);
    rig.forget_file();
    const TrackerState s = t.stop(*rig.app, false);
    EXPECT_TRUE(rig.saved());
    EXPECT_EQ(s.accumulatedSeconds, 30u);
    EXPECT_EQ(s.chatSeconds, 30u);
    EXPECT_EQ(s.currentApp, "") << "stop does not change the last counted window";
    EXPECT_FALSE(s.isRunning);
    EXPECT_FALSE(s.currentSessionStartedAt);
}

TEST(TrackerOperations, AnOpenSegmentThatNobodyWatchedCountsNothing) {
    // After a sleep, or in a store saved while counting before a restart, the mark is far
    // behind: no tick saw those hours, so neither stop, force_midnight nor reset counts them.
    for (int op = 0; op < 3; ++op) {
        TrackerRig rig;
        auto& t = rig.make();
        t.start(*rig.app);
        rig.front("code", "main.cpp");
        rig.at(kNow + 3600);
        // Op 0 is stop, 1 is force_midnight and 2 is reset. For reset, the closed day's seconds
        // come from its history entry, or 0 when no entry was written.
        std::uint64_t total = 0;
        if (op == 0) total = t.stop(*rig.app, false).accumulatedSeconds;
        if (op == 1) total = t.force_midnight(*rig.app).previousSeconds;
        if (op == 2) {
            t.reset(*rig.app);
            total = t.get_history().empty() ? 0 : t.get_history()[0].seconds;
        }
        EXPECT_EQ(total, 0u) << "operation " << op;
    }
}

// With the clock set back behind the mark, the closing gap is negative and credits nothing. A
// tick, by contrast, counts a future mark as one second.
TEST(TrackerOperations, AMarkInTheFutureAddsNothing) {
    TrackerRig rig;
    auto& t = rig.make();
    t.start(*rig.app);
    rig.at(kNow - 10);  // the clock was set back
    const TrackerState s = t.stop(*rig.app, false);
    EXPECT_EQ(s.accumulatedSeconds, 0u);
    EXPECT_FALSE(s.currentSessionStartedAt);
    t.start(*rig.app);
    rig.at(kNow - 20);
    EXPECT_EQ(t.force_midnight(*rig.app).previousSeconds, 0u);
}

TEST(TrackerOperations, ForceMidnightClosesTheDayEvenOnTheSameDate) {
    TrackerRig rig;
    auto& t = rig.make();
    TrackerRollover r = t.force_midnight(*rig.app);
    // With nothing counted, force_midnight still closes the day. It reports the same old and new
    // date, zero seconds and "0ч 0м", and writes an entry of 0 seconds and 0 sessions.
    EXPECT_EQ(r, (TrackerRollover{"2024-05-14", 0, "2024-05-14", "0ч 0м"}));
    EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-14", 0, 0}}));

    t.start(*rig.app);
    rig.at(kNow + 61);
    rig.forget_file();
    const std::size_t n = rig.event_count();
    r = t.force_midnight(*rig.app);
    EXPECT_TRUE(rig.saved());
    EXPECT_EQ(r.previousSeconds, 61u);
    // 61 s shows as 0 hours and 1 minute, and the leftover second does not appear.
    EXPECT_EQ(r.formattedYesterday, "0ч 1м");
    EXPECT_EQ(rig.events(n), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));
    // emitted()[n] is the reset event, and its payload is the rollover just returned.
    EXPECT_EQ(rig.app->emitted()[n].payload, tracker_rollover_json(r));
    const TrackerState s = t.get_state();
    EXPECT_EQ(s.sessionCount, 1u) << "a counting tracker goes on as a new session";
    EXPECT_EQ(s.currentSessionStartedAt, kNow + 61);
    EXPECT_EQ(s.accumulatedSeconds, 0u);
    EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-14", 61, 1}}))
        << "the entry of the same date is overwritten in place";
}

// Unlike force_midnight, reset writes no history entry for a day with zero seconds, yet emits
// reset and tick. A loaded day of 50 seconds does get its entry.
TEST(TrackerOperations, ResetWithNothingCountedWritesNoEntryButEmitsBoth) {
    TrackerRig rig;
    auto& t = rig.make();
    const std::size_t n = rig.event_count();
    const TrackerState s = t.reset(*rig.app);
    EXPECT_EQ(s, TrackerState::fresh("2024-05-14"));
    EXPECT_TRUE(t.get_history().empty());
    EXPECT_EQ(rig.events(n), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));

    write_text(rig.path, store_text(state_members(50)));
    rig.make();
    rig.tracker->reset(*rig.app);
    EXPECT_EQ(rig.tracker->get_history(),
              (std::vector<TrackerHistoryEntry>{{"2024-05-14", 50, 1}}));
}

// The store is dated the day before. Whichever of start or stop comes first rolls it over,
// emitting reset and tick before the operation's own tick. The old day's 7 seconds go into
// history, and the file is then dated today.
TEST(TrackerOperations, ADayChangeFoundByStartOrStopIsAnnouncedFirst) {
    for (bool use_stop : {false, true}) {
        TrackerRig rig;
        write_text(rig.path, store_text(state_members(7, "", "2024-05-13")));
        auto& t = rig.make();
        if (use_stop)
            t.stop(*rig.app, false);
        else
            t.start(*rig.app);
        EXPECT_EQ(rig.events(), (std::vector<std::string>{"tracker://reset", "tracker://tick",
                                                          "tracker://tick"}));
        EXPECT_EQ(t.get_history(), (std::vector<TrackerHistoryEntry>{{"2024-05-13", 7, 1}}));
        EXPECT_EQ(rig.stored().state.date, "2024-05-14");
    }
}

// A stored counting day from yesterday is rolled over by start in memory only. start writes
// nothing, and the new date reaches the disk with a later save.
TEST(TrackerOperations, AStartThatFindsANewDayWhileCountingSavesNothing) {
    TrackerRig rig;
    write_text(rig.path,
               store_text("\"date\":\"2024-05-13\",\"accumulatedSeconds\":1,\"sessionCount\":1,"
                          "\"isRunning\":true,\"isPaused\":false,\"currentSessionStartedAt\":" +
                          std::to_string(kNow)));
    auto& t = rig.make();
    rig.forget_file();
    t.start(*rig.app);
    EXPECT_FALSE(rig.saved()) << "the rollover waits for the next save";
    EXPECT_EQ(t.get_state().date, "2024-05-14");
}

// Attaches a 64-line ring buffer to the tracker's logger so the test can read the formatted lines.
class CapturedLog {
  public:
    CapturedLog() : sink_(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64)) {
        logger("brindlecove_lib::tracker")->sinks().push_back(sink_);
    }
    // Clears every sink of that logger, not only this one.
    ~CapturedLog() { logger("brindlecove_lib::tracker")->sinks().clear(); }
    std::vector<std::string> lines() const { return sink_->last_formatted(); }

  private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
};

// The clock's failure inside a tick leaves the lock unusable. After that, each operation returns a
// fresh state for the clock's current date, or an empty rollover, and nothing saves or emits. The
// log holds seven lines: six carry the generic message and the last carries reset's own.
TEST(TrackerOperations, AfterAFailureUnderTheLockEveryOperationTakesTheErrorBranch) {
    TrackerRig rig;
    auto& t = rig.make();
    t.start(*rig.app);
    rig.at(kNow + 5);
    t.tick(*rig.app);
    // Makes the clock's next reading fail, so the next tick fails while it holds the lock.
    rig.clock->fail(true);
    t.tick(*rig.app);  // a time outside the calendar: the holder fails
    rig.clock->fail(false);
    // The clock moves six days on. The fresh states below must carry this new date, not the stored
    // one.
    rig.at(utc(2024, 5, 20, 9));

    CapturedLog log;
    rig.forget_file();
    const std::size_t n = rig.event_count();
    EXPECT_EQ(t.get_state(), TrackerState::fresh("2024-05-20"));
    EXPECT_EQ(t.get_state(), TrackerState::fresh("2024-05-20"));
    EXPECT_TRUE(t.get_history().empty());
    EXPECT_EQ(t.start(*rig.app), TrackerState::fresh("2024-05-20"));
    EXPECT_EQ(t.stop(*rig.app, true), TrackerState::fresh("2024-05-20"));
    EXPECT_EQ(t.force_midnight(*rig.app), (TrackerRollover{"", 0, "", "0ч 0м"}));
    EXPECT_EQ(t.reset(*rig.app), TrackerState::fresh("2024-05-20"));
    t.tick(*rig.app);
    t.check_midnight(*rig.app);
    t.save_now();
    EXPECT_FALSE(rig.saved());
    EXPECT_EQ(rig.event_count(), n);

    const auto lines = log.lines();
    ASSERT_EQ(lines.size(), 7u);
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_NE(lines[i].find("Tracker mutex poisoned: PoisonError { .. }"), std::string::npos)
            << lines[i];
    EXPECT_NE(lines[6].find("Tracker mutex poisoned in reset: PoisonError { .. }"),
              std::string::npos);
    // Each captured line includes the tracker logger's name.
    EXPECT_NE(lines[0].find("brindlecove_lib::tracker"), std::string::npos);
}

}  // namespace
}  // namespace corvexa::tracker
