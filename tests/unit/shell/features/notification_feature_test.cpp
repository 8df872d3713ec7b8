/*
 * Runs the page's notify command against a recording desktop port that the fixture installs before
 * each test and replaces with null afterwards. Well-formed text must reach the port exactly once,
 * with its line breaks turned into blanks. Calls whose title or body is missing or not a string
 * must be refused, and nothing may be shown.
 */
#include "shell/features/notification_feature.h"

#include <gtest/gtest.h>

#include <mutex>
#include <utility>
#include <vector>

#include "platform/desktop_notifications.h"
#include "shell_test_support.h"

namespace corvexa::shell {
namespace {

using testing::make_call;

// Stands in for the desktop and keeps each title and body pair passed to show, in order; the mutex
// guards the list in case show runs on another thread.
class RecordingNotifications : public platform::DesktopNotifications {
  public:
    void show(std::string title, std::string body) override {
        std::lock_guard lock(mu);
        shown.emplace_back(std::move(title), std::move(body));
    }
    std::mutex mu;
    std::vector<std::pair<std::string, std::string>> shown;
};

class NotificationFeature : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_desktop_notifications(desktop); }
    void TearDown() override { platform::install_desktop_notifications(nullptr); }
    std::shared_ptr<RecordingNotifications> desktop = std::make_shared<RecordingNotifications>();
};

TEST_F(NotificationFeature, ShowsThroughTheDesktopPortWithItsTextRules) {
    // "\r\n" holds two line-break characters, and each becomes one blank, so the title must arrive
    // as "Фокус  готов" with two spaces.
    auto c = make_call("shell:notification.notify",
                       {{"title", "Фокус\r\nготов"}, {"body", "a & <b>\nc's"}});
    run_notification_command(c.call);
    auto a = c.responder->wait();
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->ok);
    // A successful notify answers the JSON text null.
    EXPECT_EQ(a->text, "null");
    ASSERT_EQ(desktop->shown.size(), 1u);
    // Line breaks become blanks, one each, as for the program's own notification command;
    // markup escaping is the desktop implementation's, so the text arrives as typed.
    EXPECT_EQ(desktop->shown[0].first, "Фокус  готов");
    EXPECT_EQ(desktop->shown[0].second, "a & <b> c's");
}

TEST_F(NotificationFeature, RefusesAMissingOrWrongTextAndShowsNothing) {
    const Json cases[] = {
        {{"body", "b"}},
        {{"title", "t"}},
        {{"title", 5}, {"body", "b"}},
        {{"title", "t"}, {"body", Json::array()}},
    };
    // Each case is sent alone; the dumped arguments in the failure message name the case that was
    // wrongly accepted.
    for (const auto& args : cases) {
        auto c = make_call("shell:notification.notify", args);
        run_notification_command(c.call);
        auto a = c.responder->wait();
        ASSERT_TRUE(a);
        EXPECT_FALSE(a->ok) << args.dump();
    }
    // Checked after all cases, so a refused call that still reached the port would show up here.
    EXPECT_TRUE(desktop->shown.empty());
}

}  // namespace
}  // namespace corvexa::shell
