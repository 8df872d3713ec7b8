// The toast: the two texts reach the desktop's notification service prepared (every CR, LF
// and NUL a blank of its own, everything else as typed), and the answer is always true.
#include "commands/toast.h"

#include <gtest/gtest.h>

#include "fakes/fake_desktop_notifications.h"

namespace corvexa {
namespace {

using Shown = fakes::FakeDesktopNotifications::Shown;

class Toast : public ::testing::Test {
  protected:
    void SetUp() override { platform::install_desktop_notifications(desktop); }
    void TearDown() override { platform::install_desktop_notifications(nullptr); }
    std::shared_ptr<fakes::FakeDesktopNotifications> desktop =
        std::make_shared<fakes::FakeDesktopNotifications>();
};

TEST_F(Toast, PreparesBothTextsAndShowsTheRestAsTyped) {
    struct Case {
        std::string given, shown;
    } cases[] = {
        {"line1\nline2", "line1 line2"},
        {"crlf\r\nend", "crlf  end"},
        {std::string("nul\0here", 8), "nul here"},
        {"\n\r\n", "   "},
        // Nothing else is touched: no quote doubling, no markup escaping at this level.
        {"it's ‘quoted’ ‚low‛", "it's ‘quoted’ ‚low‛"},
        {"'''", "'''"},
        {"$HOME `whoami` \"dq\" & <b>", "$HOME `whoami` \"dq\" & <b>"},
        {"Сброс дня 🎉", "Сброс дня 🎉"},
        {"", ""},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(show_system_notification(c.given, "body " + c.given));
        ASSERT_FALSE(desktop->shown().empty());
        EXPECT_EQ(desktop->shown().back(), (Shown{c.shown, "body " + c.shown})) << c.given;
    }
    EXPECT_EQ(desktop->shown().size(), std::size(cases));
}

TEST(ToastWithoutService, StillAnswersTrue) {
    platform::install_desktop_notifications(nullptr);
    EXPECT_TRUE(show_system_notification("t", "b"));
}

}  // namespace
}  // namespace corvexa
