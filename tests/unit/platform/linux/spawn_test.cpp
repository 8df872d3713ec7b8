// Starting a detached child: its environment and descriptors, the start failure's text, and
// a child that is reaped rather than left a zombie.
#include "platform/linux/spawn.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "support/files.h"

namespace corvexa::platform::linux_desktop {
namespace {

namespace fs = std::filesystem;
using Argv = std::vector<std::string>;

TEST(ChildEnvironment, DropsOnlyTheWebViewVariables) {
    const char* env[] = {"PATH=/usr/bin",
                         "QTWEBENGINE_CHROMIUM_FLAGS=--no-sandbox",
                         "QTWEBENGINE_REMOTE_DEBUGGING=9222",
                         "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS=--x",
                         "MY_QTWEBENGINE_X=kept",
                         "HOME=/root",
                         nullptr};
    EXPECT_EQ(child_environment(env),
              (Argv{"PATH=/usr/bin", "MY_QTWEBENGINE_X=kept", "HOME=/root"}));
}

class Spawn : public ::testing::Test {
  protected:
    // Waits for `p` to be written completely (its writer ends with a line "end").
    std::string wait_for_file(const fs::path& p) {
        for (int i = 0; i < 500; ++i) {
            std::string s = support::read_text(p);
            if (s.ends_with("end\n")) return s;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ADD_FAILURE() << p << " was never written";
        return {};
    }

    support::TempDir tmp_{"corvexa-spawn"};
    fs::path dir = tmp_.path();
};

TEST_F(Spawn, AMissingProgramFailsWithTheSystemsText) {
    auto r = spawn_detached({"corvexa-no-such-opener"}, {"PATH=/nonexistent"});
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
}

TEST_F(Spawn, TheChildSeesTheGivenEnvironmentAndOnlyTheStandardHandles) {
    // Without close-on-exec, and above the descriptor ls opens for its own listing.
    int null_fd = ::open("/dev/null", O_RDONLY);
    int leaked = ::fcntl(null_fd, F_DUPFD, 50);
    ::close(null_fd);
    ASSERT_GE(leaked, 50);
    fs::path out = dir / "out";
    std::string script = "env > '" + out.native() + "'; ls /proc/self/fd >> '" + out.native() +
                         "'; echo end >> '" + out.native() + "'";
    auto r = spawn_detached({"sh", "-c", script}, {"PATH=/usr/bin:/bin", "ONLY=this"});
    ::close(leaked);
    ASSERT_TRUE(r) << r.error();
    std::string text = wait_for_file(out);
    EXPECT_NE(text.find("ONLY=this\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("QTWEBENGINE"), std::string::npos) << text;
    EXPECT_EQ(text.find("\n" + std::to_string(leaked) + "\n"), std::string::npos) << text;
}

TEST_F(Spawn, TheEndedChildIsReaped) {
    fs::path out = dir / "pid";
    std::string script = "echo $$ > '" + out.native() + "'; echo end >> '" + out.native() + "'";
    ASSERT_TRUE(spawn_detached({"sh", "-c", script}, {"PATH=/usr/bin:/bin"}));
    std::string text = wait_for_file(out);
    pid_t pid = std::stoi(text);
    // A zombie would keep its /proc entry (state Z) until someone waits for it.
    fs::path stat = "/proc/" + std::to_string(pid);
    bool gone = false;
    for (int i = 0; i < 500 && !gone; ++i) {
        gone = !fs::exists(stat);
        if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(gone) << "child " << pid << " was left behind";
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
