// The tracker's commands as the bridge runs them: argument decoding, defaults, and the
// answers' JSON forms.
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "support/command_call.h"
#include "support/files.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {
namespace {

// Each test gets its own tracker, which stores its data in a temporary directory and reads the
// fake clock and the fake foreground probe.
class TrackerCommands : public ::testing::Test {
  protected:
    void SetUp() override {
        // The clock starts at 1715680800 s, in UTC, which the expected answers give as the date
        // 2024-05-14.
        tracker_ = TrackerManager::create_with({clock_, utc_zone(), probe_, nullptr},
                                               dir_ / "tracker_store.json");
        // The tracker is registered in the app's state so that the commands can find it.
        ASSERT_TRUE(app_->state().manage(tracker_));
        // The snapshot command reads the desktop's probe, which the program shares with the
        // tracker.
        ASSERT_TRUE(app_->state().manage(std::shared_ptr<platform::ForegroundProbe>(probe_)));
    }

    // The arguments as the page's JSON text (read as the bridge reads it).
    Result<std::string> call(const std::string& name, const std::string& args = "{}") {
        // With "{}" as the default, every command is called with an empty argument object unless
        // the test gives others.
        return support::call_command(app_, name, args);
    }

    support::TempDir dir_{"corvexa-trackercmd"};
    std::shared_ptr<fakes::FakeClock> clock_ =
        std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(1715680800));
    std::shared_ptr<fakes::FakeForegroundProbe> probe_ =
        std::make_shared<fakes::FakeForegroundProbe>();
    std::shared_ptr<fakes::FakeApp> app_ = std::make_shared<fakes::FakeApp>();
    std::shared_ptr<TrackerManager> tracker_;
};

TEST_F(TrackerCommands, StartStopAndPause) {
    auto started = call("tracker_start");
    ASSERT_TRUE(started) << started.error();
    // The start answer is the tracker's state, in the same JSON form that tracker_state_json
    // produces.
    EXPECT_EQ(*started, tracker_state_json(tracker_->get_state()));
    EXPECT_TRUE(tracker_->get_state().isRunning);

    // Both a missing pauseOnly and an explicit null mean a full stop, not a pause.
    for (bool absent : {true, false}) {
        (void)call("tracker_start");
        ASSERT_TRUE(call("tracker_stop", absent ? "{}" : R"({"pauseOnly":null})"));
        EXPECT_FALSE(tracker_->get_state().isRunning) << "absent or null pauseOnly stops";
    }
    (void)call("tracker_start");
    ASSERT_TRUE(call("tracker_stop", R"({"pauseOnly":true})"));
    EXPECT_TRUE(tracker_->get_state().isPaused);

    const auto before = tracker_->get_state();
    // A string is not accepted as a boolean, and the refusal names the argument.
    auto refused = call("tracker_stop", R"({"pauseOnly":"yes"})");
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().find("pauseOnly"), std::string::npos) << refused.error();
    // The whole state is compared, so the refused call changed nothing at all.
    EXPECT_EQ(tracker_->get_state(), before) << "a refused call runs no body";
}

TEST_F(TrackerCommands, GetStateChecksTheDayFirst) {
    (void)call("tracker_start");
    // Moves the clock forward one day (86400 s), giving the date 2024-05-15.
    clock_->set_seconds(1715680800 + 86400);
    // Events sent before this point, such as those from the start, are left out of the count.
    const std::size_t n = app_->emitted().size();
    // The extra arguments, including one named "state", are ignored.
    auto state = call("tracker_get_state", R"({"state":"ignored","app":1})");
    ASSERT_TRUE(state);
    EXPECT_NE(state->find("\"date\":\"2024-05-15\""), std::string::npos) << *state;
    ASSERT_GE(app_->emitted().size(), n + 1);
    EXPECT_EQ(app_->emitted()[n].event, "tracker://reset");
    // The day that ended goes into the history with 0 seconds, because the clock never ticked
    // while the tracker ran, and 1 session.
    EXPECT_EQ(*call("tracker_get_history"),
              "[{\"date\":\"2024-05-14\",\"seconds\":0,\"sessions\":1}]");
}

TEST_F(TrackerCommands, ForceMidnightAndReset) {
    auto r = call("tracker_debug_force_midnight");
    ASSERT_TRUE(r);
    // With no day change, the previous and the new date are the same, and zero seconds are
    // formatted as "0ч 0м".
    EXPECT_EQ(*r,
              "{\"previousDate\":\"2024-05-14\",\"previousSeconds\":0,\"newDate\":\"2024-05-14\","
              "\"formattedYesterday\":\"0ч 0м\"}");
    auto s = call("tracker_reset");
    ASSERT_TRUE(s);
    // A reset answers a fresh state for the current date.
    EXPECT_EQ(*s, tracker_state_json(TrackerState::fresh("2024-05-14")));
}

TEST_F(TrackerCommands, TheActiveWindowWithItsIdleThreshold) {
    probe_->focus("Saved Messages", 4242);
    probe_->set_image_name(4242, "telegram-desktop");
    probe_->set_idle_ms(119999);
    auto first = call("get_current_active_window");
    ASSERT_TRUE(first) << first.error();
    // 119999 ms of idle time is reported as 119 whole seconds, which is below the default
    // threshold.
    EXPECT_EQ(*first,
              "{\"title\":\"Saved Messages\",\"appName\":\"telegram-desktop\",\"pid\":4242,"
              "\"hasData\":true,\"isIdle\":false,\"idleSeconds\":119}");
    probe_->set_idle_ms(120000);
    // A null threshold falls back to the default; 120000 ms already counts as idle, so the default
    // is 120 s and reaching it is enough.
    auto by_default = call("get_current_active_window", R"({"idleThresholdSeconds":null})");
    ASSERT_TRUE(by_default) << by_default.error();
    EXPECT_NE(by_default->find("\"isIdle\":true"), std::string::npos) << *by_default;
    probe_->set_idle_ms(0);
    // A zero threshold makes even zero idle time count as idle, because reaching the threshold is
    // enough.
    auto zero = call("get_current_active_window", R"({"idleThresholdSeconds":0})");
    ASSERT_TRUE(zero) << zero.error();
    EXPECT_NE(zero->find("\"isIdle\":true"), std::string::npos) << *zero;
    // Negative and floating-point thresholds are refused, even a whole-valued 5.0.
    EXPECT_FALSE(call("get_current_active_window", R"({"idleThresholdSeconds":-1})"));
    EXPECT_FALSE(call("get_current_active_window", R"({"idleThresholdSeconds":5.0})"));
}

}  // namespace
}  // namespace corvexa::tracker
