// The autostart entry's text: the Exec value quoted and escaped so that a desktop reads back
// exactly the program's path, and Hidden=true read as a deleted entry.
#include "platform/linux/xdg/desktop_entry.h"

#include <gtest/gtest.h>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(DesktopExecValue, QuotesAndEscapesEveryCharacterThatMeansSomething) {
    struct Case {
        const char* path;
        const char* exec;
    } cases[] = {
        {"/usr/bin/corvexa", R"("/usr/bin/corvexa")"},
        {"/opt/My Apps/corvexa", R"("/opt/My Apps/corvexa")"},
        {R"(/opt/say "hi"/corvexa)", R"("/opt/say \\"hi\\"/corvexa")"},
        {"/opt/$HOME/`x`/c", R"("/opt/\\$HOME/\\`x\\`/c")"},
        {R"(/opt/back\slash/c)", R"("/opt/back\\\\slash/c")"},
        {"/opt/100%/%f", R"("/opt/100%%/%%f")"},
        {"/opt/it's/c", R"("/opt/it's/c")"},
        {"/opt/line\nbreak\tc", R"("/opt/line\nbreak\tc")"},
        {"/opt/Приложения/corvexa", R"("/opt/Приложения/corvexa")"},
    };
    // Streaming c.path after the check names the failing case in the test output.
    for (const auto& c : cases) EXPECT_EQ(desktop_exec_value(c.path), c.exec) << c.path;
}

TEST(AutostartEntryText, IsAnApplicationNamedCorvexa) {
    // The entry is exactly four newline-ended lines, and Exec carries the value desktop_exec_value
    // gives for the same path.
    EXPECT_EQ(autostart_entry_text("/opt/My Apps/corvexa"),
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=Corvexa\n"
              "Exec=\"/opt/My Apps/corvexa\"\n");
    // The written entry has no Hidden key, so it reads as not deleted.
    EXPECT_FALSE(desktop_entry_hidden(autostart_entry_text("/x")));
}

// Hidden counts only inside [Desktop Entry] and only as exact lower-case true. Spaces around the
// key, = and value, and a CRLF end, are allowed. Commented lines, longer keys, other groups and
// lines before the header do not count. A later group's Hidden=false does not undo the main group.
TEST(DesktopEntryHidden, ReadsHiddenTrueInTheMainGroupOnly) {
    struct Case {
        const char* text;
        bool hidden;
    } cases[] = {
        {"[Desktop Entry]\nHidden=true\n", true},
        {"[Desktop Entry]\nType=Application\nHidden = true\r\n", true},
        {"# note\n[Desktop Entry]\n  Hidden=true  ", true},
        {"[Desktop Entry]\nHidden=false\n", false},
        {"[Desktop Entry]\nHidden=True\n", false},  // booleans are lower case
        {"[Desktop Entry]\n#Hidden=true\n", false},
        {"[Desktop Entry]\nNotHidden=true\n", false},
        {"[Desktop Action x]\nHidden=true\n", false},
        {"Hidden=true\n[Desktop Entry]\n", false},
        {"[Desktop Entry]\nHidden=true\n[Other]\nHidden=false\n", true},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(desktop_entry_hidden(c.text), c.hidden) << c.text;
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
