// launch_item: nothing started for an empty result, the trimmed path handed
// to the opener, and the start failure's text.
#include "commands/launcher.h"

#include <gtest/gtest.h>

#include "fakes/fake_launcher.h"

namespace corvexa {
namespace {

// Each test installs its own fake opener, and TearDown removes it again so that later tests run
// without any launcher.
class LaunchItem : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_launcher(launcher); }
    void TearDown() override { platform::install_launcher(nullptr); }
    std::shared_ptr<fakes::FakeLauncher> launcher = std::make_shared<fakes::FakeLauncher>();
};

TEST_F(LaunchItem, StartsTheOpenerWithTheTrimmedPathEachTime) {
    // Leading spaces and a trailing no-break space are trimmed, while the spaces inside the path
    // are kept.
    auto r = launch_item("  /home/me/My Documents/plan.odt\u00A0");
    ASSERT_TRUE(r) << r.error();
    EXPECT_TRUE(*r);
    // Opening the same path again starts the opener a second time; nothing is deduplicated.
    ASSERT_TRUE(launch_item("/home/me/My Documents/plan.odt"));
    EXPECT_EQ(launcher->opened(), (std::vector<std::string>{"/home/me/My Documents/plan.odt",
                                                            "/home/me/My Documents/plan.odt"}));
}

TEST_F(LaunchItem, AnEmptyResultAnswersFalseAndStartsNothing) {
    // Strings holding only whitespace, including a no-break space and U+2007, count as empty.
    for (const char* path : {"", "   ", "\t\n", "\u00A0\u2007"}) {
        auto r = launch_item(path);
        ASSERT_TRUE(r) << r.error();
        EXPECT_FALSE(*r);
    }
    EXPECT_TRUE(launcher->opened().empty());
}

TEST_F(LaunchItem, AStartFailureAnswersTheErrorText) {
    // The opener's failure text is passed on after a fixed prefix.
    launcher->fail_with("No such file or directory (os error 2)");
    auto r = launch_item("https://example.org");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Failed to spawn launcher: No such file or directory (os error 2)");
}

TEST(LaunchItemWithoutLauncher, FailsAsNotSupported) {
    // With no launcher installed, the call fails with the not-implemented text instead of starting
    // anything.
    platform::install_launcher(nullptr);
    auto r = launch_item("x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Failed to spawn launcher: Function not implemented (os error 38)");
}

}  // namespace
}  // namespace corvexa
