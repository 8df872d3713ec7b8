// The KWin script's receiver.
#include "platform/linux/wayland/kwin_foreground.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(KWinScript, ReportsToTheGivenUniqueNameOnly) {
    const std::string text = kwin_script_text(":1.42");
    EXPECT_NE(text.find("\":1.42\""), std::string::npos);
    // No placeholder is left unreplaced in the produced script.
    EXPECT_EQ(text.find("@DESTINATION@"), std::string::npos);
    EXPECT_NE(text.find(kKWinReportPath), std::string::npos);
    EXPECT_NE(text.find(kKWinReportInterface), std::string::npos);
    // Only unique bus names are accepted. An empty name, a bare colon, a well-known name and names
    // holding a quote or newline all give an empty script.
    for (const char* bad : {"", ":", "org.kde.KWin", ":1.2\"); evil(\"", ":1.2\n"})
        EXPECT_EQ(kwin_script_text(bad), "") << bad;
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
