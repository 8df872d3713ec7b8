// The widget window of the running program, seen from outside: what kind of window it is,
// where the setup hook puts it, how the window commands resize and move it, that a close
// through the window manager only hides it, and what the tray item offers a
// notification-area host.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <thread>

#include "devtools.h"
#include "program.h"
#include "sni_watcher.h"
#include "support/poll.h"
#include "x11_probe.h"

namespace corvexa::itest {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Json = nlohmann::json;

// Height of the dock strip the suite creates at the bottom of the screen; the work area must
// shrink by exactly this much before any test runs.
constexpr std::uint32_t kDockHeight = 40;

using support::eventually;

// The widget's expected rectangle: bottom-right of the work area with the given margins.
Rect bottom_right(const Rect& work, std::uint32_t w, std::uint32_t h, std::int32_t right,
                  std::int32_t bottom) {
    // The origin is work.x + work.width - w - right, and the same for y. Example: a work area at
    // 0,0 of 1920×1040 with a 314 square and margins 16 and 10 gives x 1590 and y 716. The sizes
    // are cast to signed first, so the subtraction cannot wrap.
    return Rect{
        work.x + static_cast<std::int32_t>(work.width) - static_cast<std::int32_t>(w) - right,
        work.y + static_cast<std::int32_t>(work.height) - static_cast<std::int32_t>(h) - bottom, w,
        h};
}

// All tests share one started program and its window through static members, and each test builds
// on the ones before it. The first test starts the program and finds window_;
// CommandsResizeAndMoveIt opens devtools_; the tray test fills tray_. The close test leaves the
// window hidden for the next test, and the quit test ends the program. The tests rely on
// declaration order, so running one alone or in shuffled order breaks the later ones.
class WindowUnderHarness : public ::testing::Test {
  protected:
    // The watch on created windows starts before any program runs, so size_when_created can later
    // report the window's first size. The notification-area host is on the bus before the program
    // starts.
    static void SetUpTestSuite() {
        x_ = std::make_unique<X11Probe>();
        x_->watch_created_windows();
        watcher_ = std::make_unique<SniWatcher>();
        x_->create_bottom_dock(kDockHeight);
        // Waits up to 5 s for the window manager to take the dock's strip off the work area. work_
        // is read only after that, so every expected rectangle is relative to the reduced area.
        const bool reserved = eventually(
            [] {
                auto wa = x_->work_area();
                return wa && wa->height == x_->screen_height() - kDockHeight;
            },
            5s);
        ASSERT_TRUE(reserved) << "the window manager did not reserve the dock's strip";
        work_ = *x_->work_area();
    }
    // Teardown goes in reverse order of dependence: the DevTools socket before the program it
    // talks to, and the program before the bus host and the X connection.
    static void TearDownTestSuite() {
        devtools_.reset();
        program_.reset();
        watcher_.reset();
        x_.reset();
    }

    // The geometry of the widget window, or none while it cannot be read.
    static std::optional<Rect> widget() { return x_->geometry(window_); }

    // Waits for the widget to take `want`; the last rectangle seen is in the message.
    static ::testing::AssertionResult reaches(const Rect& want,
                                              std::chrono::milliseconds limit = 5s) {
        // seen keeps the last geometry read, so a timeout reports where the window actually ended
        // up, or "unreadable" if no geometry ever came back.
        std::optional<Rect> seen;
        if (eventually([&] { return (seen = widget()) && *seen == want; }, limit))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "wanted " << to_string(want) << ", the window is "
               << (seen ? to_string(*seen) : std::string("unreadable"));
    }

    // These members are shared by all tests of the suite and filled in by earlier tests; port_ is
    // the DevTools port the first test hands to the program.
    static std::unique_ptr<X11Probe> x_;
    static std::unique_ptr<SniWatcher> watcher_;
    static std::unique_ptr<Program> program_;
    static std::unique_ptr<DevTools> devtools_;
    static std::optional<SniRegistration> tray_;
    static xcb_window_t window_;
    static Rect work_;
    static int port_;
};

std::unique_ptr<X11Probe> WindowUnderHarness::x_;
std::unique_ptr<SniWatcher> WindowUnderHarness::watcher_;
std::unique_ptr<Program> WindowUnderHarness::program_;
std::unique_ptr<DevTools> WindowUnderHarness::devtools_;
std::optional<SniRegistration> WindowUnderHarness::tray_;
xcb_window_t WindowUnderHarness::window_ = XCB_WINDOW_NONE;
Rect WindowUnderHarness::work_;
int WindowUnderHarness::port_ = 0;

TEST_F(WindowUnderHarness, StartsAtTheStoredScaleAboveTheDock) {
    // scale.json is written under APPDATA before the program starts; the expected size below is
    // derived from its 110.4.
    const char* appdata = std::getenv("APPDATA");
    ASSERT_NE(appdata, nullptr);
    fs::create_directories(fs::path(appdata) / "Corvexa");
    std::ofstream(fs::path(appdata) / "Corvexa" / "scale.json") << "110.4";

    // The port is picked just before the start and passed in QTWEBENGINE_REMOTE_DEBUGGING, so
    // later tests can reach the page on 127.0.0.1.
    port_ = free_local_port();
    program_ = std::make_unique<Program>(std::map<std::string, std::string>{
        {"QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + std::to_string(port_)}});
    const auto pid = static_cast<std::uint32_t>(program_->pid());
    // Polls every 2 ms, for up to 30 s, for a client window owned by the program's pid; on failure
    // the program's error output is printed.
    ASSERT_TRUE(eventually(
        [&] {
            auto w = x_->client_window_of(pid);
            if (w) window_ = *w;
            return w.has_value();
        },
        30s, 2ms))
        << "no widget window\n"
        << program_->error_output();

    // round(110.4 / 100 * 274) + 12 = 314, 16 and 10 pixels inside the work area's corner,
    // which ends where the dock begins. (The page, once it has loaded, sets its own scale.)
    const Rect want = bottom_right(work_, 314, 314, 16, 10);
    EXPECT_TRUE(reaches(want, 10s)) << program_->error_output();
    // The widget's bottom edge must not reach into the dock strip.
    EXPECT_LE(want.y + 314, static_cast<std::int32_t>(x_->screen_height() - kDockHeight));
    EXPECT_TRUE(x_->viewable(window_));
    EXPECT_TRUE(eventually([] { return x_->active_window() == window_; }, 5s))
        << "the new window did not take the focus";
}

// Checks the window as the window manager sees it, using the running program and window_ from the
// first test.
TEST_F(WindowUnderHarness, IsAFramelessTranslucentFixedSizeWindowAboveTheOthers) {
    ASSERT_TRUE(program_ && program_->running());
    // Created at its own size; the setup hook then places it at the stored scale.
    const auto created = x_->size_when_created(window_);
    ASSERT_TRUE(created) << "the window's creation was not seen";
    EXPECT_EQ(created->width, 320u);
    EXPECT_EQ(created->height, 286u);

    EXPECT_EQ(x_->title(window_), "Corvexa");
    // A depth of 32 means the window has an alpha channel in its visual.
    EXPECT_EQ(x_->depth(window_), 32) << "no alpha channel: the corners cannot be transparent";
    EXPECT_TRUE(eventually(
        [] {
            // Frame extents of all zeros mean the window manager added no border.
            return x_->cardinals(window_, "_NET_FRAME_EXTENTS") ==
                   std::vector<std::uint32_t>{0, 0, 0, 0};
        },
        5s))
        << "the window manager drew a frame around it";
    using ::testing::Contains;
    using ::testing::Not;
    EXPECT_TRUE(eventually(
        [] {
            const auto state = x_->atom_names(window_, "_NET_WM_STATE");
            auto has = [&](const char* s) {
                return std::find(state.begin(), state.end(), s) != state.end();
            };
            return has("_NET_WM_STATE_ABOVE") && has("_NET_WM_STATE_SKIP_TASKBAR");
        },
        5s))
        << "not kept above the others and out of the taskbar";
    // What the window manager lets the user do with it: move it, but not resize or maximize.
    const auto actions = x_->atom_names(window_, "_NET_WM_ALLOWED_ACTIONS");
    EXPECT_THAT(actions, Contains("_NET_WM_ACTION_MOVE"));
    for (const char* refused :
         {"_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT"})
        EXPECT_THAT(actions, Not(Contains(refused)));
}

// This test also opens the DevTools connection that the later tests reuse.
TEST_F(WindowUnderHarness, CommandsResizeAndMoveIt) {
    ASSERT_TRUE(program_ && program_->running());
    devtools_ = std::make_unique<DevTools>(port_, 30s);
    // The page may still be loading or may lack window.__corvexa, and evaluate can throw until it
    // is ready. Any exception counts as not ready and is retried every 50 ms.
    ASSERT_TRUE(eventually(
        [] {
            try {
                return devtools_->evaluate(
                           "document.readyState === 'complete' && !!window.__corvexa") == true;
            } catch (const std::exception&) {
                return false;
            }
        },
        30s, 50ms));
    // The page places the window once when it mounts, at its own scale (100 % in a new
    // profile); let that land before sending ours.
    (void)reaches(bottom_right(work_, 286, 286, 16, 10), 5s);

    // Each case sends one command and waits for its rectangle. The squares follow round(p / 100 *
    // 274) + 12: 125 % gives 343 + 12 = 355, and 80 % gives 219 + 12 = 231. Collapsed, the window
    // is the 96×18 pill with margins 24 and 0, so it sits on the work area's bottom edge.
    // Expanding again gives the 286 square, the 100 % size, although the last scale sent was 80.
    const struct {
        const char* command;
        Json args;
        Rect want;
    } cases[] = {
        {"update_widget_scale", {{"scalePercent", 125}}, bottom_right(work_, 355, 355, 16, 10)},
        {"update_widget_scale", {{"scalePercent", 80}}, bottom_right(work_, 231, 231, 16, 10)},
        {"set_widget_collapsed",
         {{"collapsed", true}, {"scalePercent", 80}},
         bottom_right(work_, 96, 18, 24, 0)},
        {"set_widget_collapsed", {{"collapsed", false}}, bottom_right(work_, 286, 286, 16, 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
        const Json answer = devtools_->invoke(c.command, c.args);
        // A command that succeeds without a return value comes back as ok with a null value,
        // through invoke's mapping of undefined.
        EXPECT_EQ(answer, (Json{{"ok", true}, {"value", nullptr}}));
        EXPECT_TRUE(reaches(c.want));
    }

    // Hiding and showing through the command must unmap and remap the window; once shown, the
    // window must take the focus and keep its 100 % square.
    EXPECT_EQ(devtools_->invoke("toggle_window_visibility", {{"visible", false}})["ok"], true);
    EXPECT_TRUE(eventually([] { return !x_->viewable(window_); }, 5s));
    EXPECT_EQ(devtools_->invoke("toggle_window_visibility", {{"visible", true}})["ok"], true);
    EXPECT_TRUE(eventually([] { return x_->viewable(window_); }, 5s));
    EXPECT_TRUE(eventually([] { return x_->active_window() == window_; }, 5s))
        << "shown but not focused";
    EXPECT_TRUE(reaches(bottom_right(work_, 286, 286, 16, 10)));
}

TEST_F(WindowUnderHarness, ClosingThroughTheWindowManagerOnlyHides) {
    ASSERT_TRUE(program_ && program_->running());
    ASSERT_TRUE(x_->viewable(window_));
    // Sends the window manager's close request for the window. The window must become unviewable
    // while the process keeps running and the window still exists.
    x_->request_close(window_);
    EXPECT_TRUE(eventually([] { return !x_->viewable(window_); }, 5s));
    // Gives the program time to exit, in case the close request quit it, before checking that it
    // still runs.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(program_->running()) << program_->error_output();
    EXPECT_TRUE(widget().has_value()) << "the window was destroyed, not hidden";
}

TEST_F(WindowUnderHarness, TheTrayItemRegistersWithItsTooltipAndMenu) {
    ASSERT_TRUE(program_ && program_->running());
    // Finds the item by the pid of the connection that registered it; tray_ is kept for the tests
    // after this one.
    tray_ = watcher_->wait_for(static_cast<std::uint32_t>(program_->pid()), 10s);
    ASSERT_TRUE(tray_) << "the program registered no tray item";
    SniItem item(*tray_);
    EXPECT_EQ(item.tooltip_title(), "Corvexa 3.0");

    const auto menu = item.menu();
    // Five top-level entries: show, collapse to the pill, hide, a separator and quit. The
    // separator is the nullptr slot in labels.
    ASSERT_EQ(menu.size(), 5u);
    const char* labels[] = {"Показать виджет", "Свернуть в пилюлю", "Скрыть виджет", nullptr,
                            "Выход из Corvexa"};
    for (std::size_t i = 0; i < menu.size(); ++i) {
        SCOPED_TRACE(i);
        if (labels[i]) {
            EXPECT_EQ(menu[i].type, "standard");
            EXPECT_EQ(menu[i].label, labels[i]);
            EXPECT_TRUE(menu[i].enabled);
        } else {
            EXPECT_EQ(menu[i].type, "separator");
        }
        EXPECT_TRUE(menu[i].visible);
    }
}

TEST_F(WindowUnderHarness, ActivatingTheItemTogglesTheWindowWithoutResizingIt) {
    ASSERT_TRUE(tray_);
    SniItem item(*tray_);
    // The geometry before the two toggles; activating the item must not change it.
    const Rect before = *widget();
    ASSERT_FALSE(x_->viewable(window_));  // hidden by the close request above
    item.activate();
    EXPECT_TRUE(eventually([] { return x_->viewable(window_); }, 5s));
    EXPECT_TRUE(eventually([] { return x_->active_window() == window_; }, 5s));
    item.activate();
    EXPECT_TRUE(eventually([] { return !x_->viewable(window_); }, 5s));
    EXPECT_EQ(widget(), before);
}

TEST_F(WindowUnderHarness, TheMenuEntriesShapeShowAndHideTheWindow) {
    ASSERT_TRUE(tray_);
    SniItem item(*tray_);
    const auto menu = item.menu();
    ASSERT_EQ(menu.size(), 5u);

    // The indices follow the menu order checked in the tray test: 0 show, 1 pill, 2 hide, 4 quit.
    item.click(menu[1].id);  // pill, shown without focus
    EXPECT_TRUE(reaches(bottom_right(work_, 96, 18, 24, 0)));
    EXPECT_TRUE(eventually([] { return x_->viewable(window_); }, 5s));

    item.click(menu[2].id);  // hide
    EXPECT_TRUE(eventually([] { return !x_->viewable(window_); }, 5s));

    // show: the 100 % square, whatever the page's scale, shown and focused
    ASSERT_EQ(devtools_->invoke("update_widget_scale", {{"scalePercent", 120}})["ok"], true);
    // The scale is set to 120 first, so the check proves that show restores the 286 square
    // whatever the page's scale.
    item.click(menu[0].id);
    EXPECT_TRUE(reaches(bottom_right(work_, 286, 286, 16, 10)));
    EXPECT_TRUE(eventually([] { return x_->viewable(window_); }, 5s));
    EXPECT_TRUE(eventually([] { return x_->active_window() == window_; }, 5s));
}

TEST_F(WindowUnderHarness, ALeftClickOnTheItemOpensItsMenu) {
    ASSERT_TRUE(tray_);
    SniItem item(*tray_);
    const auto pid = static_cast<std::uint32_t>(program_->pid());
    // No popup of the program's may be open before the activation.
    ASSERT_FALSE(x_->popup_shown_by(pid));
    item.activate();
    EXPECT_TRUE(eventually([&] { return x_->popup_shown_by(pid); }, 5s));
    // Escape closes it again (the menu holds the keyboard while it is open).
    ASSERT_EQ(std::system("xdotool key Escape"), 0);
    EXPECT_TRUE(eventually([&] { return !x_->popup_shown_by(pid); }, 5s));
}

TEST_F(WindowUnderHarness, QuitEndsTheProgramWithCodeZero) {
    ASSERT_TRUE(tray_);
    SniItem item(*tray_);
    const auto menu = item.menu();
    ASSERT_EQ(menu.size(), 5u);
    // The DevTools connection is closed before the quit is sent, so TearDownTestSuite later finds
    // devtools_ already empty.
    devtools_.reset();
    item.click(menu[4].id);
    // wait_exit gives 0 only for a normal exit with code 0; a timeout or a death by signal fails
    // the check.
    EXPECT_EQ(program_->wait_exit(10s), std::optional<int>(0)) << program_->error_output();
}

TEST_F(WindowUnderHarness, WithoutANotificationAreaTheProgramRunsOn) {
    // Releases the watcher name, so the second program starts with no StatusNotifierWatcher on the
    // session bus.
    watcher_.reset();  // no host on the bus any more
    const int port = free_local_port();
    // A second program on its own free port, separate from the suite's program_, which the quit
    // test has already ended.
    Program p({{"QTWEBENGINE_REMOTE_DEBUGGING", "127.0.0.1:" + std::to_string(port)}});
    std::optional<xcb_window_t> w;
    ASSERT_TRUE(eventually(
        [&] { return (w = x_->client_window_of(static_cast<std::uint32_t>(p.pid()))).has_value(); },
        30s))
        << p.error_output();
    EXPECT_TRUE(eventually([&] { return x_->viewable(*w); }, 5s));
    // The DevTools constructor itself waits up to 30 s for the page target on this port.
    DevTools dt(port, 30s);
    ASSERT_TRUE(eventually(
        [&] {
            try {
                return dt.evaluate("!!window.__corvexa") == true;
            } catch (const std::exception&) {
                return false;
            }
        },
        30s, 50ms));
    // Without a notification-area host, the program must still be running.
    EXPECT_TRUE(p.running()) << p.error_output();
    // app_quit never answers; the process ends with code 0.
    try {
        (void)dt.evaluate("window.__corvexa.invoke('app_quit', {}), true");
    } catch (const std::exception&) {
    }
    // The comma expression makes evaluate return true without awaiting invoke's promise. If the
    // connection is lost during the quit, the exception is ignored; only the exit code is checked.
    EXPECT_EQ(p.wait_exit(10s), std::optional<int>(0)) << p.error_output();
}

}  // namespace
}  // namespace corvexa::itest
