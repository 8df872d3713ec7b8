// The running program: the seconds it credits while test windows take the focus in turn,
// saved when the desktop session ends it with SIGTERM.
#include <gtest/gtest.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "it_support.h"
#include "program_support.h"
#include "support/files.h"
#include "tracker/store_reader.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker::it {
namespace {

std::string today_utc() {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[16];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
    return buf;
}

void write_store(const fs::path& store, const TrackerStore& content) {
    support::write_text(store, tracker_store_file_text(content));
}

// Starts the program and waits until its tracker has rewritten the store, its window is up and
// the tracker is seen counting.
std::unique_ptr<WatchedProgram> start_program(const fs::path& store) {
    struct stat before{};
    ::stat(store.c_str(), &before);
    auto program = std::make_unique<WatchedProgram>(std::vector<std::string>{"TZ=UTC"});
    EXPECT_TRUE(eventually(
        [&] {
            struct stat now{};
            return ::stat(store.c_str(), &now) == 0 && now.st_ino != before.st_ino;
        },
        std::chrono::seconds(30)))
        << "the program did not rewrite its store";
    EXPECT_TRUE(program_window_appears()) << "the program's window did not appear";
    EXPECT_TRUE(program->wait_counting()) << "the tracker did not start counting";
    return program;
}

// The window of a process that is not one of the test windows.
std::string real_window(const Child& process) {
    std::string id;
    eventually(
        [&] {
            Child search =
                spawn({"xdotool", "search", "--sync", "--pid", std::to_string(process.pid())});
            id = search.read_line(std::chrono::seconds(5));
            return !id.empty();
        },
        std::chrono::seconds(20));
    return id;
}

TEST(TrackerProgram, LinuxNamesAndNamesThatAreNotUtf8) {
    const fs::path store = fs::path(env_or_throw("APPDATA")) / "Corvexa" / "tracker_store.json";
    fs::remove_all(store.parent_path());
    TrackerState s = TrackerState::fresh(today_utc());
    s.isRunning = true;
    s.sessionCount = 1;
    s.currentSessionStartedAt = static_cast<std::int64_t>(std::time(nullptr));
    const TrackerHistoryEntry yesterday{"2020-02-02", 5400, 3};
    write_store(store, {s, {yesterday}});

    // The browser as Debian names it: a copy of xterm under that name.
    const fs::path dir = fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "bin";
    fs::create_directories(dir);
    const fs::path browser_file = dir / "firefox-esr";
    if (!fs::exists(browser_file)) fs::copy_file("/usr/bin/xterm", browser_file);
    Child browser = spawn({browser_file.string(), "-T", "Mozilla Firefox", "-e", "sleep", "120"});
    const std::string browser_id = real_window(browser);
    ASSERT_FALSE(browser_id.empty()) << "the browser's window did not map";
    // A program whose file name is Latin-1, not UTF-8.
    TestWindow odd = open_window("caf\xE9term", "odd name");

    auto program = start_program(store);
    activate(browser_id);
    const auto web = program->hold("webSeconds", std::chrono::seconds(5), 3);
    ASSERT_TRUE(web) << "the tracker never credited the browser";
    activate(odd.id);
    // The name reaches the file while running too, at the next save (every ten counted
    // seconds).
    const std::string odd_name = "caf\xEF\xBF\xBDterm";
    EXPECT_TRUE(eventually(
        [&] {
            auto now = parse_tracker_store(support::read_text(store));
            return now && now->state.currentApp == odd_name;
        },
        std::chrono::seconds(60)))
        << "no save while running named the window in front";
    quit(program->process());

    auto saved = parse_tracker_store(support::read_text(store));
    ASSERT_TRUE(saved) << saved.error();
    EXPECT_GE(saved->state.webSeconds, *web) << "the browser's seconds went elsewhere";
    EXPECT_EQ(saved->state.currentApp, odd_name);
    EXPECT_EQ(saved->history, std::vector<TrackerHistoryEntry>{yesterday});

    // The next start reads the file and keeps the day and the history.
    const std::uint64_t total = saved->state.accumulatedSeconds;
    // Ended once it counts again, as a session's end would find it.
    auto again = start_program(store);
    quit(again->process());
    auto reread = parse_tracker_store(support::read_text(store));
    ASSERT_TRUE(reread) << reread.error();
    EXPECT_GE(reread->state.accumulatedSeconds, total);
    EXPECT_EQ(reread->history, std::vector<TrackerHistoryEntry>{yesterday});
    for (const auto& entry : fs::directory_iterator(store.parent_path()))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos)
            << "set aside: " << entry.path();
}

TEST(TrackerProgram, CreditsTheFocusedWindowsToTheirCategoriesAndSavesOnSigterm) {
    const fs::path store = fs::path(env_or_throw("APPDATA")) / "Corvexa" / "tracker_store.json";
    fs::create_directories(store.parent_path());
    // Counting since an hour ago, by a store from a run that ended then: that hour was not
    // watched and must not count.
    TrackerState s = TrackerState::fresh(today_utc());
    s.isRunning = true;
    s.sessionCount = 1;
    s.currentSessionStartedAt = static_cast<std::int64_t>(std::time(nullptr)) - 3600;
    write_store(store, {s, {}});

    TestWindow game = open_window("steam", "Steam");
    TestWindow chat = open_window("telegram-desktop", "Saved Messages");
    TestWindow web = open_window("firefox", "New Tab — Mozilla Firefox");
    activate(game.id);

    // The tracker rewrites its file first thing (a new file moved over the old one); the
    // widget window appears once the setup hook has started the workers.
    const auto started = std::chrono::steady_clock::now();
    auto program = start_program(store);
    // The program's own window may have taken the focus meanwhile: give it back.
    activate(game.id);
    CreditedSeen seen;
    seen.game = program->hold("gameSeconds");
    activate(chat.id);
    seen.chat = program->hold("chatSeconds");
    activate(web.id);
    seen.web = program->hold("webSeconds");

    quit(program->process());
    // The program ran this long at most: the tracker cannot have counted more.
    const auto ran =
        std::chrono::ceil<std::chrono::seconds>(std::chrono::steady_clock::now() - started);

    auto saved = parse_tracker_store(support::read_text(store));
    ASSERT_TRUE(saved) << saved.error();
    const TrackerState& got = saved->state;
    expect_each_of_three_credited(got, seen);
    EXPECT_GE(got.gameSeconds + got.chatSeconds + got.webSeconds, 9u);
    EXPECT_LE(got.accumulatedSeconds, static_cast<std::uint64_t>(ran.count()))
        << "the unwatched hour was counted";
    EXPECT_EQ(got.accumulatedSeconds,
              got.workSeconds + got.gameSeconds + got.webSeconds + got.chatSeconds);
    EXPECT_EQ(got.currentApp, "firefox");
    EXPECT_EQ(got.currentTitle, "New Tab — Mozilla Firefox");
}

}  // namespace
}  // namespace corvexa::tracker::it
