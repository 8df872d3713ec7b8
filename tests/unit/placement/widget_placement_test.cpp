/*
 * Checks how the widget window is sized and placed. The square side comes from a clamped scale,
 * logical lengths are turned into physical pixels, and the window sits at the bottom right of a
 * monitor's work area. The window tests read the fake window's recorded operations to check which
 * calls happen and in what order, including when calls fail or no monitor or window exists.
 */
#include "placement/widget_placement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "fakes/fake_app.h"

namespace corvexa {
namespace {

using fakes::FakeApp;
using fakes::make_monitor;
using Ops = std::vector<std::string>;

// The rows show the scale clamped to 75..125: 50 and -5 give the 75 value of 218, and 200 and 300
// give the 125 value of 355. No scale gives the same side as 100, which is 286.
TEST(WidgetSquareSide, FollowsTheClampedScale) {
    const struct {
        std::optional<double> scale;
        double side;
    } cases[] = {
        {std::nullopt, 286}, {100, 286}, {75, 218},  {80, 231}, {90, 259},
        {110, 313},          {120, 341}, {125, 355}, {50, 218}, {200, 355},
        {110.4, 314},        {-5, 218},  {300, 355},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale ? std::to_string(*c.scale) : "none");
        EXPECT_EQ(widget_square_side(c.scale), c.side);
    }
}

// The product is truncated toward zero and saturated to the int32 range at both ends, and NaN in
// either operand gives 0. For example, 10 × 1.5 = 15 and 1e10 gives int32 max.
TEST(PhysicalLength, TruncatesAndSaturates) {
    const struct {
        double logical, factor;
        std::int32_t expected;
    } cases[] = {
        {286, 1.0, 286},
        {286, 1.5, 429},
        {18, 1.25, 22},  // 22.5 truncated
        {10, 1.5, 15},
        {-2.5, 1.0, -2},  // toward zero
        {1e10, 1.0, std::numeric_limits<std::int32_t>::max()},
        {-1e10, 1.0, std::numeric_limits<std::int32_t>::min()},
        {std::nan(""), 1.0, 0},
        {286, std::nan(""), 0},
        {std::numeric_limits<double>::infinity(), 1.0, std::numeric_limits<std::int32_t>::max()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.logical) + " x " + std::to_string(c.factor));
        EXPECT_EQ(physical_length(c.logical, c.factor), c.expected);
    }
}

// Position is the work area's right edge minus width minus margin, and its bottom minus height
// minus margin. At factor 1.0 the square's margins are 16 and 10 (1920 − 286 − 16 = 1618, 1040 −
// 286 − 10 = 744). The pill has a right margin of 24 and none at the bottom, and every margin
// scales with the factor.
TEST(WidgetGeometry, SitsAtTheBottomRightOfTheWorkArea) {
    const struct {
        const char* what;
        WidgetShape shape;
        shell::Monitor monitor;
        std::uint32_t w, h;
        std::int32_t x, y;
    } cases[] = {
        {"square 100 % at 1.0", WidgetShape::square(100), make_monitor(1.0, 0, 0, 1920, 1040), 286,
         286, 1618, 744},
        // margins 24 and 15 physical pixels
        {"square 100 % at 1.5", WidgetShape::square(100), make_monitor(1.5, 0, 0, 1920, 1040), 429,
         429, 1920 - 429 - 24, 1040 - 429 - 15},
        {"square without scale", WidgetShape::square(), make_monitor(1.0, 0, 0, 1920, 1040), 286,
         286, 1618, 744},
        {"square 110.4 %", WidgetShape::square(110.4), make_monitor(1.0, 0, 0, 1920, 1040), 314,
         314, 1920 - 314 - 16, 1040 - 314 - 10},
        {"pill at 1.0: bottom edge on the work area's", WidgetShape::pill(),
         make_monitor(1.0, 0, 0, 1920, 1040), 96, 18, 1920 - 96 - 24, 1040 - 18},
        {"pill at 1.25", WidgetShape::pill(), make_monitor(1.25, 0, 0, 1920, 1040), 120, 22,
         1920 - 120 - 30, 1040 - 22},
        {"monitor left of and above the primary", WidgetShape::square(100),
         make_monitor(1.0, -1920, -1080, 1920, 1040), 286, 286, -302, -336},
        {"monitor right of the primary", WidgetShape::pill(), make_monitor(1.0, 1920, 0, 1280, 984),
         96, 18, 1920 + 1280 - 120, 984 - 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const WidgetGeometry g = widget_geometry(c.shape, c.monitor);
        EXPECT_EQ(g.size.width, c.w);
        EXPECT_EQ(g.size.height, c.h);
        EXPECT_EQ(g.position.x, c.x);
        EXPECT_EQ(g.position.y, c.y);
    }
}

// The work area starts at y 40 with height 1000, and 296 is the height 286 plus the bottom margin
// 10.
TEST(WidgetGeometry, UsesTheWorkAreaNotTheWholeMonitor) {
    shell::Monitor m = make_monitor(1.0, 0, 0, 1920, 1080);
    m.work_area_position = {0, 40};
    m.work_area_size = {1920, 1000};  // a bar of 40 at the top, none at the bottom
    const WidgetGeometry g = widget_geometry(WidgetShape::square(100), m);
    EXPECT_EQ(g.position.x, 1618);
    EXPECT_EQ(g.position.y, 40 + 1000 - 296);
}

// The work area starts at int32 max and is uint32 max wide, and x is expected to come out as int32
// max.
TEST(WidgetGeometry, ExtremeMonitorRecordsStayInRange) {
    shell::Monitor m = make_monitor(1.0, std::numeric_limits<std::int32_t>::max(), 0,
                                    std::numeric_limits<std::uint32_t>::max(), 100);
    const WidgetGeometry g = widget_geometry(WidgetShape::pill(), m);
    EXPECT_EQ(g.position.x, std::numeric_limits<std::int32_t>::max());
}

// Each test starts with a main window on a 1920×1040 monitor at factor 1.0, and ops() returns the
// calls the fake window recorded.
class PlacementOnWindow : public ::testing::Test {
  protected:
    void SetUp() override { app.main_window()->set_monitor(make_monitor(1.0, 0, 0, 1920, 1040)); }
    Ops ops() const { return app.main_window()->ops(); }
    FakeApp app;
};

// Placement queries the monitor, sets the size and then the position, and leaves a hidden,
// minimized window hidden and minimized.
TEST_F(PlacementOnWindow, SizesThenPlacesAndTouchesNothingElse) {
    app.main_window()->set_visible(false);
    app.main_window()->set_minimized(true);
    widget_placement(app, WidgetShape::square(100));
    EXPECT_EQ(ops(), (Ops{"current_monitor", "set_size 286x286", "set_position 1618,744"}));
    EXPECT_FALSE(app.main_window()->visible());
    EXPECT_TRUE(app.main_window()->minimized());
}

// Failed calls are still recorded, and a failing set_size does not stop set_position. For the pill
// at 1.0: 1920 − 96 − 24 = 1800 and 1040 − 18 = 1022.
TEST_F(PlacementOnWindow, APositionIsSetEvenWhenTheSizeFails) {
    app.main_window()->fail("set_size");
    app.main_window()->fail("set_position");
    widget_placement(app, WidgetShape::pill());
    EXPECT_EQ(ops(), (Ops{"current_monitor", "set_size 96x18", "set_position 1800,1022"}));
}

// A missing monitor, or a failing current_monitor call, ends placement right after the query.
TEST_F(PlacementOnWindow, WithoutAMonitorNothingIsSizedOrMoved) {
    app.main_window()->set_monitor(std::nullopt);
    widget_placement(app, WidgetShape::square(100));
    EXPECT_EQ(ops(), (Ops{"current_monitor"}));

    app.main_window()->clear_ops();
    app.main_window()->set_monitor(make_monitor(1.0, 0, 0, 1920, 1040));
    app.main_window()->fail("current_monitor");
    widget_placement(app, WidgetShape::square(100));
    EXPECT_EQ(ops(), (Ops{"current_monitor"}));
}

TEST_F(PlacementOnWindow, WithoutAWindowNothingHappens) {
    // The window pointer is kept so its operations can still be read after the app drops it. None
    // of the five calls below may reach it.
    auto window = app.main_window();
    app.remove_window();
    widget_placement(app, WidgetShape::square(100));
    set_widget_collapsed(app, true, std::nullopt);
    update_widget_scale(app, 120);
    toggle_window_visibility(app, true);
    toggle_window_visibility(app, false);
    EXPECT_TRUE(window->ops().empty());
}

// Collapsed gives the pill even with scale 80, and expanding without a scale uses 100 (286). Then
// 80 gives 231 (1920 − 231 − 16 = 1673), and 125 gives 355 (1040 − 355 − 10 = 675).
TEST_F(PlacementOnWindow, CollapsedIgnoresTheScaleAndExpandedDefaultsTo100) {
    set_widget_collapsed(app, true, 80);
    set_widget_collapsed(app, false, std::nullopt);
    set_widget_collapsed(app, false, 80);
    update_widget_scale(app, 125);
    EXPECT_EQ(ops(), (Ops{"current_monitor", "set_size 96x18", "set_position 1800,1022",
                          "current_monitor", "set_size 286x286", "set_position 1618,744",
                          "current_monitor", "set_size 231x231", "set_position 1673,799",
                          "current_monitor", "set_size 355x355", "set_position 1549,675"}));
}

// Showing calls show, unminimize and set_focus in that order and keeps going after show fails.
// Hiding calls only hide.
TEST_F(PlacementOnWindow, ShowingRestoresAndFocusesInThatOrderDespiteErrors) {
    auto w = app.main_window();
    w->set_visible(false);
    w->set_minimized(true);
    w->fail("show");
    toggle_window_visibility(app, true);
    EXPECT_EQ(ops(), (Ops{"show", "unminimize", "set_focus"}));
    EXPECT_FALSE(w->minimized());
    EXPECT_TRUE(w->focused());

    w->clear_ops();
    toggle_window_visibility(app, false);
    EXPECT_EQ(ops(), (Ops{"hide"}));
}

}  // namespace
}  // namespace corvexa
