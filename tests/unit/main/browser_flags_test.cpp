// The web view's switches that the program's entry hands to Qt's Chromium.
#include "main/browser_flags.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/files.h"

namespace corvexa {
namespace {

TEST(ChromiumFlags, TheThreeSwitchesFollowTheUsersOwnAndTheSandboxStaysForAUser) {
    const std::string three =
        "--disable-background-timer-throttling --disable-renderer-backgrounding "
        "--disable-backgrounding-occluded-windows";
    struct Case {
        const char* user;
        bool as_root;
        std::string want;
    } cases[] = {
        {nullptr, false, three},
        {"", false, three},
        {"--force-dark-mode --lang=de", false, "--force-dark-mode --lang=de " + three},
        {nullptr, true, three + " --no-sandbox"},
        {"--lang=de", true, "--lang=de " + three + " --no-sandbox"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chromium_flags(c.user, c.as_root), c.want)
            << (c.user ? c.user : "(unset)") << (c.as_root ? " as root" : "");
}

// What the program's entry sets before the toolkit starts, for a user and for root, over
// flags the user set.
TEST(WebViewEnvironment, BothVariablesCarryTheSwitches) {
    support::EnvGuard webview{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"},
        qt{"QTWEBENGINE_CHROMIUM_FLAGS"};
    const std::string three = kBrowserArgs;
    ::unsetenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
    ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--lang=de", 1);
    ASSERT_FALSE(set_web_view_environment(false));
    EXPECT_STREQ(std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), three.c_str());
    EXPECT_EQ(std::string(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")), "--lang=de " + three);

    ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    ASSERT_FALSE(set_web_view_environment(true));
    EXPECT_STREQ(std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), three.c_str());
    EXPECT_EQ(std::string(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")), three + " --no-sandbox");
}

}  // namespace
}  // namespace corvexa
