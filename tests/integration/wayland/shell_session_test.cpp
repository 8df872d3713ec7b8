// The foreground snapshot on the session the harness brings up: a virtual KWin (our script
// loaded into it by the program) or a headless GNOME Shell (our extension enabled). Native
// Wayland windows (weston-terminal: foot does not start on a virtual KWin here) take the focus
// as they open and close; the idle time comes from the compositor.
#include <gtest/gtest.h>

#include <fstream>

#include "integration/tracker/it_support.h"
#include "platform/foreground_window.h"
#include "platform/linux/session_choice.h"

namespace corvexa::platform {
namespace {

using tracker::it::Child;
using tracker::it::env_or_throw;
using tracker::it::eventually;
using tracker::it::spawn;
namespace fs = std::filesystem;

// A terminal window whose shell sets the title and then waits.
Child open_terminal(const std::string& title) {
    const fs::path shell = fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "titled-shell";
    if (!fs::exists(shell)) {
        std::ofstream(shell)
            << "#!/bin/sh\nprintf '\\033]0;%s\\007' \"$CORVEXA_TITLE\"\nexec sleep 1000\n";
        fs::permissions(shell, fs::perms::owner_all);
    }
    return spawn({"weston-terminal", "--shell=" + shell.string()}, {"CORVEXA_TITLE=" + title});
}

TEST(DesktopSession, TheSnapshotIsTheFocusedWindowAsTheShellReportsIt) {
    auto probe = linux_desktop::open_session_foreground_probe();
    ActiveWindowInfo info;
    auto wait_for_title = [&](const std::string& title) {
        eventually(
            [&] {
                info = query_active_window(*probe, 120);
                return info.title == title;
            },
            std::chrono::seconds(30));
        return info.title == title;
    };
    Child first = open_terminal("first window");
    ASSERT_TRUE(wait_for_title("first window")) << "got \"" << info.title << "\"";
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(first.pid()));
    EXPECT_EQ(info.appName, "weston-terminal");
    {
        Child second = open_terminal("second window");
        ASSERT_TRUE(wait_for_title("second window"));
        EXPECT_EQ(info.pid, static_cast<std::uint32_t>(second.pid()));
    }
    // The second closed: the focus goes back to the first.
    ASSERT_TRUE(wait_for_title("first window"));
    // Without input the idle time grows.
    ASSERT_TRUE(eventually([&] { return query_active_window(*probe, 120).idleSeconds >= 2; },
                           std::chrono::seconds(30)));
}

}  // namespace
}  // namespace corvexa::platform
