// The Linux opener: its command line, and a path the system cannot take.
#include "platform/linux/xdg/launcher_linux.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvexa::platform::linux_desktop {
namespace {

using Argv = std::vector<std::string>;

// A path starting with '-' gets "./" in front, and a '-' elsewhere is left alone. A path ending in
// ".desktop" goes to gio launch, except a URL, which like ".desktop.txt" still goes to xdg-open.
TEST(LauncherCommand, PicksTheOpenerAndKeepsThePathFromReadingAsAnOption) {
    struct Case {
        const char* path;
        Argv argv;
    } cases[] = {
        {"https://example.org/a b", {"xdg-open", "https://example.org/a b"}},
        {"/home/me/My Folder", {"xdg-open", "/home/me/My Folder"}},
        {"-rf", {"xdg-open", "./-rf"}},
        {"--help", {"xdg-open", "./--help"}},
        {"a-b", {"xdg-open", "a-b"}},
        {"/usr/share/applications/x.desktop",
         {"gio", "launch", "/usr/share/applications/x.desktop"}},
        {"-x.desktop", {"gio", "launch", "./-x.desktop"}},
        {"x.desktop.txt", {"xdg-open", "x.desktop.txt"}},
        {"https://example.org/get/app.desktop",
         {"xdg-open", "https://example.org/get/app.desktop"}},
    };
    for (const auto& c : cases) EXPECT_EQ(launcher_command(c.path), c.argv) << c.path;
}

TEST(DesktopLauncher, RefusesAPathWithANul) {
    DesktopLauncher launcher;
    // The explicit length 8 keeps the NUL and the b inside the string; a bare literal would stop
    // at "/tmp/a".
    auto r = launcher.open(std::string("/tmp/a\0b", 8));
    ASSERT_FALSE(r);
    // The error is the EINVAL message with its number in the "(os error N)" form.
    EXPECT_EQ(r.error(), "Invalid argument (os error 22)");
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
