// The web view's switches that the program's entry hands to Qt's Chromium.
#include "main/browser_flags.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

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

// What the program's entry sets before the toolkit starts, for a user and for root: the web
// view's variable holds the switches in place of whatever it held, Qt's follow the user's.
TEST(WebViewEnvironment, BothVariablesCarryTheSwitches) {
    support::EnvGuard webview{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"},
        qt{"QTWEBENGINE_CHROMIUM_FLAGS"};
    const std::string three = kBrowserArgs;
    struct Case {
        std::optional<std::string> webview_before, qt_before;
        bool as_root;
        std::string qt_after;
    } cases[] = {
        {std::nullopt, "--lang=de", false, "--lang=de " + three},
        {"--remote-debugging-port=9222", std::nullopt, true, three + " --no-sandbox"},
    };
    for (const auto& c : cases) {
        support::set_env("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", c.webview_before);
        support::set_env("QTWEBENGINE_CHROMIUM_FLAGS", c.qt_before);
        ASSERT_FALSE(set_web_view_environment(c.as_root));
        EXPECT_STREQ(std::getenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), three.c_str())
            << "over " << c.webview_before.value_or("(unset)");
        EXPECT_EQ(std::string(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS")), c.qt_after);
    }
}

}  // namespace
}  // namespace corvexa
