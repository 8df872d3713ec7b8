// The foreground probe against a real X server with a window manager: titles, pids and
// image names of real windows, the idle time, and no window at all.
#include <gtest/gtest.h>

#include "it_support.h"
#include "platform/linux/x11_foreground.h"
#include "tracker/categorizer.h"

namespace corvexa::tracker::it {
namespace {

using platform::ActiveWindowInfo;
using platform::linux_desktop::X11ForegroundProbe;

// The snapshot once the given process's window is in front.
ActiveWindowInfo front_snapshot(X11ForegroundProbe& probe, pid_t pid) {
    ActiveWindowInfo info;
    eventually([&] {
        info = platform::query_active_window(probe, 120);
        return info.pid == static_cast<std::uint32_t>(pid);
    });
    return info;
}

TEST(X11Foreground, ReportsTheWindowInFrontOnePerCategory) {
    X11ForegroundProbe probe;
    struct Case {
        const char* program;
        const char* title;
        AppCategory category;
    } cases[] = {
        {"telegram-desktop", "Saved Messages — Чаты", AppCategory::Chat},
        {"steam", "Steam", AppCategory::Game},
        {"code", "main.cpp - corvexa - Visual Studio Code", AppCategory::Work},
        {"firefox", "New Tab — Mozilla Firefox", AppCategory::Web},
    };
    std::vector<TestWindow> windows;
    for (const auto& c : cases) windows.push_back(open_window(c.program, c.title));
    // Focused in turn, and back again: the probe follows the focus.
    for (int round = 0; round < 2; ++round) {
        for (std::size_t i = 0; i < windows.size(); ++i) {
            activate(windows[i].id);
            const auto info = front_snapshot(probe, windows[i].process.pid());
            EXPECT_EQ(info.pid, static_cast<std::uint32_t>(windows[i].process.pid()));
            EXPECT_EQ(info.title, cases[i].title);
            EXPECT_EQ(info.appName, cases[i].program);
            EXPECT_TRUE(info.hasData);
            EXPECT_EQ(categorize_app(info.appName, info.title), cases[i].category)
                << cases[i].program;
        }
    }
}

TEST(X11Foreground, ThePidIsTheServersNotTheWindowsClaim) {
    X11ForegroundProbe probe;
    TestWindow w = open_window("liar", "claims pid 1", {"--claim-pid", "1"});
    activate(w.id);
    const auto info = front_snapshot(probe, w.process.pid());
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(w.process.pid()));
    EXPECT_EQ(info.appName, "liar");
}

TEST(X11Foreground, TitlesOfTheOldPropertyAndLongTitles) {
    X11ForegroundProbe probe;
    TestWindow old = open_window("oldapp", "caf\xE9 cr\xE8me", {"--latin1"});
    activate(old.id);
    EXPECT_EQ(front_snapshot(probe, old.process.pid()).title, "café crème");

    TestWindow longer = open_window("longtitle", std::string(600, 'x'));
    activate(longer.id);
    EXPECT_EQ(front_snapshot(probe, longer.process.pid()).title, std::string(511, 'x'));
}

TEST(X11Foreground, AProgramUnderWineIsNamedByItsOwnFile) {
    // Wine's loader runs the program and puts the program's path first in its arguments.
    X11ForegroundProbe probe;
    struct Case {
        const char* loader;
        const char* argv0;
        const char* name;
    } cases[] = {
        {"wine64", "C:\\windows\\system32\\notepad.exe", "notepad.exe"},
        {"wine64-preloader", "/home/u/.wine/drive_c/Games/EldenRing/eldenring.exe", "eldenring.exe"},
    };
    for (const auto& c : cases) {
        TestWindow w = open_window(c.loader, "Untitled - Notepad", {}, c.argv0);
        activate(w.id);
        const auto info = front_snapshot(probe, w.process.pid());
        EXPECT_EQ(info.appName, c.name) << c.argv0;
    }
    // Anything else keeps its executable's name, whatever it was started as.
    TestWindow plain = open_window("xlogo", "plain", {}, "C:\\other.exe");
    activate(plain.id);
    EXPECT_EQ(front_snapshot(probe, plain.process.pid()).appName, "xlogo");
}

TEST(X11Foreground, ARealClient) {
    X11ForegroundProbe probe;
    Child xterm = spawn({"xterm", "-T", "xterm under test", "-e", "sleep", "60"});
    std::string id;
    ASSERT_TRUE(eventually(
        [&] {
            Child search = spawn({"xdotool", "search", "--sync", "--name", "xterm under test"});
            id = search.read_line(std::chrono::seconds(5));
            return !id.empty();
        },
        std::chrono::seconds(15)));
    activate(id);
    const auto info = front_snapshot(probe, xterm.pid());
    EXPECT_EQ(info.title, "xterm under test");
    EXPECT_EQ(info.appName, "xterm");
}

TEST(X11Foreground, IdleTimeGrowsWithoutInputAndResetsOnInput) {
    X11ForegroundProbe probe;
    ASSERT_EQ(run({"xdotool", "mousemove", "10", "10"}), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    auto idle = platform::query_active_window(probe, 2);
    EXPECT_GE(idle.idleSeconds, 2u);
    EXPECT_TRUE(idle.isIdle);
    EXPECT_FALSE(platform::query_active_window(probe, 120).isIdle);
    ASSERT_EQ(run({"xdotool", "mousemove", "200", "200"}), 0);
    auto active = platform::query_active_window(probe, 2);
    EXPECT_EQ(active.idleSeconds, 0u);
    EXPECT_FALSE(active.isIdle);
}

TEST(X11Foreground, NoWindowInFront) {
    X11ForegroundProbe probe;
    {
        TestWindow w = open_window("brief", "going away");
        activate(w.id);
        front_snapshot(probe, w.process.pid());
    }
    ActiveWindowInfo info;
    EXPECT_TRUE(eventually([&] {
        info = platform::query_active_window(probe, 120);
        return !info.hasData;
    })) << "still in front: "
        << info.title;
    EXPECT_EQ(info.pid, 0u);
    EXPECT_EQ(info.title, "");
}

TEST(X11Foreground, WithoutADisplayEverythingStaysEmpty) {
    const std::string display = env_or_throw("DISPLAY");
    ::setenv("DISPLAY", ":9999", 1);
    X11ForegroundProbe probe;
    const auto info = platform::query_active_window(probe, 0);
    ::setenv("DISPLAY", display.c_str(), 1);
    EXPECT_FALSE(info.hasData);
    EXPECT_FALSE(info.isIdle) << "the idle time could not be read";
    EXPECT_EQ(info.idleSeconds, 0u);
}

}  // namespace
}  // namespace corvexa::tracker::it
