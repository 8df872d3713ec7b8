/*
 * Checks how main window events are handled through a fake app. A close request is refused and
 * turned into a hide, and gaining focus lets a managed tracker roll over to a new day, announcing
 * it through events emitted on the app.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/app_hooks.h"
#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "fakes/fake_time_zone.h"
#include "support/files.h"

namespace corvexa {
namespace {

using fakes::FakeApp;
using Ops = std::vector<std::string>;

TEST(WindowEvents, ACloseRequestIsRefusedAndHidesTheWindow) {
    FakeApp app;
    auto w = app.main_window();
    std::vector<std::string> order;
    shell::WindowEvent ev;
    ev.kind = shell::WindowEvent::Kind::CloseRequested;
    // Records how many window operations had happened when the close was refused, proving the
    // refusal comes before the hide.
    ev.prevent_close = [&] {
        order.push_back("refused with " + std::to_string(w->ops().size()) + " ops");
    };
    handle_window_event(*w, app, ev);
    EXPECT_EQ(order, (std::vector<std::string>{"refused with 0 ops"}));
    EXPECT_EQ(w->ops(), (Ops{"hide"}));
    EXPECT_FALSE(w->visible());
}

TEST(WindowEvents, AFailedHideIsDropped) {
    FakeApp app;
    auto w = app.main_window();
    // A failing hide must not raise, and the close is still refused.
    w->fail("hide");
    bool refused = false;
    shell::WindowEvent ev;
    ev.kind = shell::WindowEvent::Kind::CloseRequested;
    ev.prevent_close = [&] { refused = true; };
    EXPECT_NO_FATAL_FAILURE(handle_window_event(*w, app, ev));
    EXPECT_TRUE(refused);
}

// With no tracker managed in the app state, focus changes and other kinds neither touch the window
// nor emit anything.
TEST(WindowEvents, FocusWithoutATrackerAndOtherEventsDoNothing) {
    FakeApp app;
    auto w = app.main_window();
    shell::WindowEvent ev;
    for (auto kind : {shell::WindowEvent::Kind::Focused, shell::WindowEvent::Kind::Other}) {
        for (bool focused : {true, false}) {
            ev.kind = kind;
            ev.focused = focused;
            handle_window_event(*w, app, ev);
        }
    }
    EXPECT_TRUE(w->ops().empty());
    EXPECT_TRUE(app.emitted().empty());
}

TEST(WindowEvents, GainingTheFocusOnANewDayRollsTheTrackerOver) {
    namespace fs = std::filesystem;
    const support::TempDir dir("corvexa-focus");
    constexpr std::int64_t kMay14At10 = 1715680800;  // 2024-05-14 10:00 UTC
    // The tracker reads time from a settable fake clock and a zero-offset zone, and keeps its
    // store in a temporary directory.
    auto clock = std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(kMay14At10));
    auto tracker = tracker::TrackerManager::create_with(
        {clock, std::make_shared<fakes::FakeTimeZone>(0),
         std::make_shared<fakes::FakeForegroundProbe>(), nullptr},
        dir / "tracker_store.json");
    FakeApp app;
    ASSERT_TRUE(app.state().manage(tracker));
    auto w = app.main_window();
    auto event_names = [&] {
        std::vector<std::string> out;
        for (auto& e : app.emitted()) out.push_back(e.event);
        return out;
    };
    shell::WindowEvent focus;
    focus.kind = shell::WindowEvent::Kind::Focused;
    focus.focused = true;
    shell::WindowEvent blur = focus;
    blur.focused = false;

    handle_window_event(*w, app, focus);  // the same day: nothing to do
    EXPECT_TRUE(event_names().empty());

    // Fourteen hours and five seconds after 10:00 lands just past midnight of the next day in the
    // zero-offset zone.
    clock->set_seconds(kMay14At10 + 14 * 3600 + 5);  // 00:00:05 the next day
    // Losing focus does not trigger the day check, even past midnight.
    handle_window_event(*w, app, blur);
    EXPECT_TRUE(event_names().empty());
    handle_window_event(*w, app, focus);
    EXPECT_EQ(event_names(), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));
    EXPECT_EQ(tracker->get_state().date, "2024-05-15");

    // The tracker is already on the new date, so this focus emits nothing more, and the window is
    // never operated on.
    handle_window_event(*w, app, focus);  // rolled over once only
    EXPECT_EQ(event_names().size(), 2u);
    EXPECT_TRUE(w->ops().empty());
}

}  // namespace
}  // namespace corvexa
