// The web view's switches that the program's entry hands to Qt's Chromium.
#include "main/browser_flags.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace corvexa
