// Autostart over the registration port: enabling registers the running executable, the
// answers pass through, and each failure carries its own phrase.
#include "commands/autostart.h"

#include <gtest/gtest.h>

#include "fakes/fake_autostart_entry.h"

namespace corvexa {
namespace {

class Autostart : public ::testing::Test {
  protected:
    // The fake entry stands in for the platform registration port in each test, and TearDown
    // installs null so no later test sees it.
    void SetUp() override { platform::install_autostart_entry(entry); }
    void TearDown() override { platform::install_autostart_entry(nullptr); }
    std::shared_ptr<fakes::FakeAutostartEntry> entry =
        std::make_shared<fakes::FakeAutostartEntry>();
};

TEST_F(Autostart, RegistersQueriesAndUnregisters) {
    // A path with a space is registered exactly as the executable path reports it.
    entry->executable = "/opt/My Apps/corvexa";
    auto status = get_autostart_status();
    ASSERT_TRUE(status);
    EXPECT_FALSE(*status);

    for (int i = 0; i < 2; ++i) {  // twice: both succeed
        auto on = set_autostart(true);
        ASSERT_TRUE(on) << on.error();
        EXPECT_TRUE(*on);
    }
    EXPECT_EQ(entry->registered_program, "/opt/My Apps/corvexa");
    EXPECT_TRUE(*get_autostart_status());

    auto off = set_autostart(false);
    ASSERT_TRUE(off);
    EXPECT_TRUE(*off);
    EXPECT_FALSE(*get_autostart_status());
    // Disabling answers whether something was removed: true the first time, false once nothing is
    // registered.
    auto again = set_autostart(false);  // nothing left to remove
    ASSERT_TRUE(again);
    EXPECT_FALSE(*again);
}

TEST_F(Autostart, TheDefaultIsEnabling) {
    auto r = set_autostart_default();
    ASSERT_TRUE(r);
    EXPECT_TRUE(*r);
    EXPECT_EQ(entry->registered_program, entry->executable);
    // The default's answer is the entry's write answer, so a false write makes it report false.
    entry->write_answer = false;
    EXPECT_FALSE(*set_autostart_default());
}

TEST_F(Autostart, FailuresCarryTheirPhrases) {
    // Failing to find the running executable stops before any registration is attempted.
    entry->path_error = "No such file or directory (os error 2)";
    auto no_path = set_autostart(true);
    ASSERT_FALSE(no_path);
    EXPECT_EQ(no_path.error(), "No such file or directory (os error 2)");  // unprefixed
    EXPECT_FALSE(entry->registered_program);
    // Clearing it lets the write be reached; its error, like the remove and query errors, gets a
    // prefix naming the failed step.
    entry->path_error.reset();

    entry->write_answer = make_error("No such file or directory (os error 2)");
    EXPECT_EQ(set_autostart(true).error(),
              "Failed to execute reg.exe: No such file or directory (os error 2)");
    entry->remove_answer = make_error("No such file or directory (os error 2)");
    EXPECT_EQ(set_autostart(false).error(),
              "Failed to delete registry key: No such file or directory (os error 2)");
    entry->query_answer = make_error("Permission denied (os error 13)");
    EXPECT_EQ(get_autostart_status().error(),
              "Failed to query registry: Permission denied (os error 13)");
}

}  // namespace
}  // namespace corvexa
