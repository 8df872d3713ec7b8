/*
 * Drives handle_window_event with a fake app and its main window. A close request is refused and
 * then hides the window; a failed hide is dropped. Focus events without a tracker, and other
 * events, touch neither the window nor the emitted events.
 */
#include <gtest/gtest.h>

#include "fakes/fake_app.h"
#include "lib/app_hooks.h"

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
    // Records how many window operations had run when the refusal came: "0 ops" shows that
    // prevent_close is called before the hide.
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
    // Even with the hide failing, the close is still refused and nothing fatal escapes the
    // handler.
    w->fail("hide");
    bool refused = false;
    shell::WindowEvent ev;
    ev.kind = shell::WindowEvent::Kind::CloseRequested;
    ev.prevent_close = [&] { refused = true; };
    EXPECT_NO_FATAL_FAILURE(handle_window_event(*w, app, ev));
    EXPECT_TRUE(refused);
}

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

}  // namespace
}  // namespace corvexa
