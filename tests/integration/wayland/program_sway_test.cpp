// The running program on a sway session: the seconds it credits while native Wayland windows
// take the focus in turn, saved when it is ended with SIGTERM. Its own window is on the
// harness's X server, as it would be on XWayland.
#include <gtest/gtest.h>

#include <ctime>

#include "integration/tracker/it_support.h"
#include "integration/tracker/program_support.h"
#include "integration/wayland/sway_support.h"
#include "support/files.h"
#include "tracker/store_reader.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker::it {
namespace {

bool focus(const std::string& title) {
    return run({"swaymsg", "[title=\"^" + title + "$\"] focus"}) == 0;
}

TEST(TrackerProgramOnSway, CreditsTheFocusedWaylandWindowsToTheirCategories) {
    env_or_throw("SWAYSOCK");
    const fs::path store = fs::path(env_or_throw("APPDATA")) / "Corvexa" / "tracker_store.json";
    Child game = open_foot("steam", "Steam");
    Child chat = open_foot("telegram-desktop", "Saved Messages");
    Child web = open_foot("firefox", "New Tab");
    // Each window is focused when it maps; the last one must be there before the others are
    // focused by name.
    ASSERT_TRUE(
        eventually([&] { return focus("New Tab") && focus("Saved Messages") && focus("Steam"); },
                   std::chrono::seconds(30)));

    // The store is fresh: the tracker counts once the page has started it.
    WatchedProgram program({"TZ=UTC"});
    ASSERT_TRUE(program.wait_counting()) << "the tracker did not start counting";
    ASSERT_TRUE(program_window_appears()) << "the program's window did not appear";
    CreditedSeen seen;
    seen.game = program.hold("gameSeconds");
    ASSERT_TRUE(focus("Saved Messages"));
    seen.chat = program.hold("chatSeconds");
    ASSERT_TRUE(focus("New Tab"));
    seen.web = program.hold("webSeconds");

    quit(program.process());
    auto saved = parse_tracker_store(support::read_text(store));
    ASSERT_TRUE(saved) << saved.error();
    const TrackerState& got = saved->state;
    expect_each_of_three_credited(got, seen);
    EXPECT_EQ(got.currentApp, "firefox");
    EXPECT_EQ(got.currentTitle, "New Tab");
}

}  // namespace
}  // namespace corvexa::tracker::it
