/*
 * Drives the tray menu and tray icon handlers against a fake app whose main window records each
 * operation by name. Each test checks both the exact order of window calls and the resulting
 * visible, minimized and focused flags. Menu identifiers size and place the window before showing
 * it, while a left-button release on the icon only toggles visibility.
 */
#include "app/tray_handlers.h"

#include <gtest/gtest.h>

#include "fakes/fake_app.h"

namespace corvexa {
namespace {

using fakes::FakeApp;
using fakes::FakeExit;
using Ops = std::vector<std::string>;

class TrayHandlers : public ::testing::Test {
  protected:
    // One 1920x1040 monitor at scale 1.0 and origin 0,0, so the expected sizes and positions below
    // are plain pixels.
    void SetUp() override { w->set_monitor(fakes::make_monitor(1.0, 0, 0, 1920, 1040)); }
    FakeApp app;
    std::shared_ptr<fakes::FakeWindow> w = app.main_window();
};

TEST_F(TrayHandlers, ShowGivesTheFullSquareShownRestoredAndFocused) {
    w->set_visible(false);
    w->set_minimized(true);
    handle_tray_menu_event(app, "show");
    // The square sits 16 pixels in from the right edge and 10 up from the bottom: 1920-286-16 =
    // 1618 and 1040-286-10 = 744.
    EXPECT_EQ(w->ops(), (Ops{"current_monitor", "set_size 286x286", "set_position 1618,744", "show",
                             "unminimize", "set_focus"}));
    EXPECT_TRUE(w->visible());
    EXPECT_FALSE(w->minimized());
    EXPECT_TRUE(w->focused());
}

TEST_F(TrayHandlers, PillShowsAndRestoresWithoutFocus) {
    w->set_visible(false);
    handle_tray_menu_event(app, "pill");
    // The pill leaves 24 pixels on the right (1920-96-24 = 1800) and touches the bottom (1040-18 =
    // 1022); unlike show, no set_focus follows.
    EXPECT_EQ(w->ops(), (Ops{"current_monitor", "set_size 96x18", "set_position 1800,1022", "show",
                             "unminimize"}));
    EXPECT_TRUE(w->visible());
    EXPECT_FALSE(w->focused());
}

// Each failing step is still attempted and set_focus still runs, so a failure is dropped rather
// than ending the sequence.
TEST_F(TrayHandlers, StepsGoOnPastFailedWindowOperations) {
    for (const char* op : {"set_size", "set_position", "show", "unminimize"}) w->fail(op);
    handle_tray_menu_event(app, "show");
    EXPECT_EQ(w->ops(), (Ops{"current_monitor", "set_size 286x286", "set_position 1618,744", "show",
                             "unminimize", "set_focus"}));
}

// Hide makes no visibility query, so an already hidden window gets hide again.
TEST_F(TrayHandlers, HideHidesAndAHiddenWindowStaysHidden) {
    handle_tray_menu_event(app, "hide");
    handle_tray_menu_event(app, "hide");
    EXPECT_EQ(w->ops(), (Ops{"hide", "hide"}));
    EXPECT_FALSE(w->visible());
}

// The fake turns the exit into a FakeExit throw; the exit hook runs and the window is never
// touched.
TEST_F(TrayHandlers, QuitTakesTheQuitPathWithCodeZero) {
    bool hook_ran = false;
    app.on_exit([&] { hook_ran = true; });
    try {
        handle_tray_menu_event(app, "quit");
        ADD_FAILURE() << "quit returned";
    } catch (const FakeExit& e) {
        EXPECT_EQ(e.code, 0);
    }
    EXPECT_TRUE(hook_ran);
    EXPECT_TRUE(w->ops().empty());
}

// Matching is exact: case, surrounding white space, a trailing newline, prefixes and longer words
// all miss.
TEST_F(TrayHandlers, OtherIdentifiersDoNothing) {
    for (const char* id : {"", "Show", "show ", " hide", "quit\n", "quits", "pil", "separator"})
        EXPECT_NO_THROW(handle_tray_menu_event(app, id)) << id;
    EXPECT_TRUE(w->ops().empty());
}

// w keeps its own reference after removal, so it can still show that nothing reached it.
TEST_F(TrayHandlers, WithoutAWindowTheMenuDoesNothing) {
    app.remove_window();
    for (const char* id : {"show", "pill", "hide"}) handle_tray_menu_event(app, id);
    EXPECT_TRUE(w->ops().empty());
}

shell::TrayIconEvent icon_event(shell::IconEventKind kind, shell::MouseButton button,
                                shell::ButtonState state) {
    shell::TrayIconEvent e;
    e.kind = kind;
    e.button = button;
    e.state = state;
    return e;
}

const shell::TrayIconEvent kLeftRelease =
    icon_event(shell::IconEventKind::Click, shell::MouseButton::Left, shell::ButtonState::Up);

// Visible leads to hide, hidden to show, unminimize and set_focus; neither branch queries the
// monitor or sets size or position.
TEST_F(TrayHandlers, LeftReleaseTogglesTheWindowWithoutResizingIt) {
    handle_tray_icon_event(app, kLeftRelease);
    EXPECT_EQ(w->ops(), (Ops{"is_visible", "hide"}));
    w->clear_ops();
    w->set_minimized(true);
    handle_tray_icon_event(app, kLeftRelease);
    EXPECT_EQ(w->ops(), (Ops{"is_visible", "show", "unminimize", "set_focus"}));
    EXPECT_TRUE(w->visible());
    EXPECT_FALSE(w->minimized());
}

// The window is still flagged visible here, yet the release shows it, so a minimized window takes
// the hidden branch.
TEST_F(TrayHandlers, AMinimizedWindowCountsAsHidden) {
    w->set_minimized(true);
    handle_tray_icon_event(app, kLeftRelease);
    EXPECT_EQ(w->ops(), (Ops{"is_visible", "show", "unminimize", "set_focus"}));
}

// When the visibility query fails the handler stops instead of picking a branch.
TEST_F(TrayHandlers, AFailedVisibilityQueryChangesNothing) {
    w->fail("is_visible");
    handle_tray_icon_event(app, kLeftRelease);
    EXPECT_EQ(w->ops(), (Ops{"is_visible"}));
}

// Only a left-button Click in the Up state acts; a press, other buttons, a double click and hover
// events are ignored.
TEST_F(TrayHandlers, OtherIconEventsAreIgnored) {
    using K = shell::IconEventKind;
    using B = shell::MouseButton;
    using S = shell::ButtonState;
    const shell::TrayIconEvent ignored[] = {
        icon_event(K::Click, B::Left, S::Down), icon_event(K::Click, B::Right, S::Up),
        icon_event(K::Click, B::Middle, S::Up), icon_event(K::DoubleClick, B::Left, S::Up),
        icon_event(K::Enter, B::Left, S::Up),   icon_event(K::Move, B::Left, S::Up),
        icon_event(K::Leave, B::Left, S::Up),
    };
    for (const auto& e : ignored) handle_tray_icon_event(app, e);
    EXPECT_TRUE(w->ops().empty());
}

}  // namespace
}  // namespace corvexa
