// The XDG autostart entry on disk: where it goes, what a failure answers, and the path of
// the running program.
#include "platform/linux/xdg/autostart_xdg.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/linux/xdg/desktop_entry.h"
#include "support/files.h"

namespace corvexa::platform::linux_desktop {
namespace {

namespace fs = std::filesystem;

class XdgAutostartTest : public ::testing::Test {
  protected:
    // Clearing XDG_CONFIG_HOME makes each test start from the HOME/.config fallback.
    void SetUp() override {
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::unsetenv("XDG_CONFIG_HOME");
    }
    fs::path entry() const { return root / "home" / ".config" / "autostart" / kAutostartFileName; }
    // The guards are constructed before SetUp runs, so they save the earlier values and restore
    // them when the test ends.
    support::EnvGuard home_{"HOME"}, config_home_{"XDG_CONFIG_HOME"};
    support::TempDir tmp_{"corvexa-autostart"};
    fs::path root = tmp_.path();
    XdgAutostart autostart;
};

TEST_F(XdgAutostartTest, TheFolderFollowsTheConfigurationHome) {
    EXPECT_EQ(autostart_dir(), root / "home" / ".config" / "autostart");
    ::setenv("XDG_CONFIG_HOME", (root / "cfg").c_str(), 1);
    EXPECT_EQ(autostart_dir(), root / "cfg" / "autostart");
    ::setenv("XDG_CONFIG_HOME", "relative", 1);  // ignored, as the XDG rules say
    EXPECT_EQ(autostart_dir(), root / "home" / ".config" / "autostart");
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("HOME");
    // With neither variable set there is no folder. Write and remove fail with the ENOENT text,
    // but registered answers false, not an error.
    EXPECT_EQ(autostart_dir(), std::nullopt);
    EXPECT_EQ(autostart.write("/x").error(), "No such file or directory (os error 2)");
    EXPECT_EQ(autostart.remove().error(), "No such file or directory (os error 2)");
    EXPECT_FALSE(*autostart.registered());
}

TEST_F(XdgAutostartTest, WritesTheEntryIntoMissingFoldersAndLeavesNoTemporaryFile) {
    // The path holds a space, and the file must match autostart_entry_text for the same path byte
    // for byte.
    auto w = autostart.write("/opt/My Apps/corvexa");
    ASSERT_TRUE(w);
    EXPECT_TRUE(*w);
    EXPECT_EQ(support::read_text(entry()), autostart_entry_text("/opt/My Apps/corvexa"));
    // Counting the folder's contents catches a temporary file left beside the entry; a count of
    // one means only the entry remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(entry().parent_path()), {}), 1);
    EXPECT_TRUE(*autostart.registered());
}

TEST_F(XdgAutostartTest, AFolderInTheWayIsAFailedWriteAndAQueryError) {
    // A folder at the entry's own path makes write and remove succeed with false, while registered
    // fails with the EISDIR text.
    fs::create_directories(entry());
    EXPECT_FALSE(*autostart.write("/x"));
    EXPECT_FALSE(*autostart.remove());
    auto q = autostart.registered();
    ASSERT_FALSE(q);
    EXPECT_EQ(q.error(), "Is a directory (os error 21)");
    EXPECT_EQ(std::distance(fs::directory_iterator(entry().parent_path()), {}), 1);
}

TEST_F(XdgAutostartTest, TheExecutablePathIsTheRunningProgram) {
    auto p = autostart.executable_path();
    ASSERT_TRUE(p) << p.error();
    // /proc/self/exe links to the test binary, so the answer must equal that link's target.
    EXPECT_EQ(fs::path(*p), fs::read_symlink("/proc/self/exe"));
    EXPECT_TRUE(fs::path(*p).is_absolute());
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
