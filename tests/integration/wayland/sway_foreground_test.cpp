// The foreground snapshot on a sway session: native Wayland windows (foot, copied under the
// names of the applications they stand for) on the harness's headless sway, focused with
// swaymsg, and the idle time from the compositor, reset by input sent through it.
#include <gtest/gtest.h>

#include "integration/tracker/it_support.h"
#include "integration/wayland/sway_support.h"
#include "platform/foreground_window.h"
#include "platform/linux/session_choice.h"

namespace corvexa::platform::linux_desktop {
namespace {

using tracker::it::Child;
using tracker::it::env_or_throw;
using tracker::it::eventually;
using tracker::it::open_foot;
using tracker::it::run;
namespace fs = std::filesystem;

int swaymsg(const std::string& command) {
    return run({"swaymsg", command});
}

ActiveWindowInfo snapshot(ForegroundProbe& probe) {
    return query_active_window(probe, 120);
}

class SwaySession : public ::testing::Test {
  protected:
    void SetUp() override {
        env_or_throw("SWAYSOCK");
        probe_ = open_session_foreground_probe();
    }
    // Waits until the snapshot shows `title` (a window takes a moment to map and be focused).
    ActiveWindowInfo wait_for_title(const std::string& title) {
        ActiveWindowInfo info;
        eventually(
            [&] {
                info = snapshot(*probe_);
                return info.title == title;
            },
            std::chrono::seconds(30));
        return info;
    }
    std::shared_ptr<ForegroundProbe> probe_;
};

TEST_F(SwaySession, TheSnapshotIsTheFocusedWindowAndFollowsTheFocus) {
    Child game = open_foot("steam", "Steam");
    auto info = wait_for_title("Steam");
    ASSERT_EQ(info.title, "Steam") << "the first window never had the focus";
    Child web = open_foot("firefox", "New Tab — Mozilla Firefox");
    info = wait_for_title("New Tab — Mozilla Firefox");
    ASSERT_EQ(info.title, "New Tab — Mozilla Firefox");
    EXPECT_EQ(info.appName, "firefox");
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(web.pid()));
    EXPECT_TRUE(info.hasData);

    ASSERT_EQ(swaymsg("[title=\"^Steam$\"] focus"), 0);
    info = wait_for_title("Steam");
    EXPECT_EQ(info.appName, "steam");
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(game.pid()));

    // A title longer than the snapshot keeps is cut to 511 UTF-16 units.
    std::string long_title;
    for (int i = 0; i < 600; ++i) long_title += "ж";
    Child editor = open_foot("code", long_title);
    std::string cut;
    for (int i = 0; i < 511; ++i) cut += "ж";
    info = wait_for_title(cut);
    EXPECT_EQ(info.title, cut);
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(editor.pid()));

    // An empty workspace has the focus: no window.
    ASSERT_EQ(swaymsg("workspace 9"), 0);
    ASSERT_TRUE(eventually([&] { return !snapshot(*probe_).hasData; }, std::chrono::seconds(10)));
    info = snapshot(*probe_);
    EXPECT_EQ(info.title, "");
    EXPECT_EQ(info.appName, "");
    EXPECT_EQ(info.pid, 0u);
}

TEST_F(SwaySession, IdleGrowsWithoutInputAndStartsAgainAtInput) {
    Child term = open_foot("foot", "typing here");
    ASSERT_EQ(wait_for_title("typing here").title, "typing here");
    const std::vector<std::vector<std::string>> inputs = {
        {"wtype", "a"},                                        // a key through the virtual keyboard
        {"swaymsg", "seat", "-", "cursor", "move", "5", "5"},  // the pointer, by the compositor
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input[0] + " " + input[1]);
        ASSERT_TRUE(eventually([&] { return snapshot(*probe_).idleSeconds >= 3; },
                               std::chrono::seconds(30)))
            << "the idle time did not grow";
        const auto idle = query_active_window(*probe_, 2);
        EXPECT_TRUE(idle.isIdle);
        ASSERT_EQ(run(input), 0);
        ASSERT_TRUE(eventually([&] { return snapshot(*probe_).idleSeconds <= 1; },
                               std::chrono::seconds(10)))
            << "the input did not count";
    }
}

// Last: it ends the session's compositor.
TEST_F(SwaySession, WhenTheCompositorEndsTheSnapshotIsEmpty) {
    Child term = open_foot("foot", "about to go");
    ASSERT_EQ(wait_for_title("about to go").title, "about to go");
    ASSERT_TRUE(
        eventually([&] { return snapshot(*probe_).idleSeconds >= 2; }, std::chrono::seconds(30)));
    // sway ends before it answers, so swaymsg reports a failure here.
    swaymsg("exit");
    // Both sockets close with it; the idle side learns it on its own thread.
    ASSERT_TRUE(eventually(
        [&] {
            const auto s = snapshot(*probe_);
            return !s.hasData && s.idleSeconds == 0;
        },
        std::chrono::seconds(10)));
    const auto info = query_active_window(*probe_, 0);
    EXPECT_EQ(info.title, "");
    EXPECT_EQ(info.pid, 0u);
    // No idle time can be read: as when the desktop cannot tell, never idle.
    EXPECT_EQ(info.idleSeconds, 0u);
    EXPECT_FALSE(info.isIdle);
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
