/*
 * Runs the window commands through call_command against a fake app whose main window records each
 * operation it receives as text. Resizing and moving are checked against a single 1920×1040
 * monitor at scale 1.0, refused arguments must leave the window untouched, a missing window still
 * answers null, and app_quit ends through the fake's exit.
 */
#include <gtest/gtest.h>

#include "commands/command_table.h"
#include "fakes/fake_app.h"
#include "support/command_call.h"

namespace corvexa {
namespace {

using fakes::FakeApp;
using Ops = std::vector<std::string>;

class WindowCommands : public ::testing::Test {
  protected:
    // Every expected size and position below depends on this monitor: scale 1.0, origin 0,0,
    // 1920×1040.
    void SetUp() override { w->set_monitor(fakes::make_monitor(1.0, 0, 0, 1920, 1040)); }

    CommandOutput call(const std::string& name, const char* args) {
        return support::call_command(app, name, args);
    }

    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    // The fixture keeps its own handle to the main window, so the test can still read its
    // operations after the app drops it.
    std::shared_ptr<fakes::FakeWindow> w = app->main_window();
};

TEST_F(WindowCommands, CarryOutTheirBodiesAndAnswerNull) {
    const struct {
        const char* command;
        const char* args;
        Ops ops;
    } cases[] = {
        {"set_widget_collapsed",
         R"({"collapsed": true, "scalePercent": 80})",
         {"current_monitor", "set_size 96x18", "set_position 1800,1022"}},
        {"set_widget_collapsed",
         R"({"collapsed": false})",
         {"current_monitor", "set_size 286x286", "set_position 1618,744"}},
        {"set_widget_collapsed",
         R"({"collapsed": false, "scalePercent": null})",
         {"current_monitor", "set_size 286x286", "set_position 1618,744"}},
        {"set_widget_collapsed",
         R"({"collapsed": false, "scalePercent": 120, "app": 1})",
         {"current_monitor", "set_size 341x341", "set_position 1563,689"}},
        {"update_widget_scale",
         R"({"scalePercent": 80})",
         {"current_monitor", "set_size 231x231", "set_position 1673,799"}},
        {"update_widget_scale",
         R"({"scalePercent": 1e3})",
         {"current_monitor", "set_size 355x355", "set_position 1549,675"}},
        {"toggle_window_visibility", R"({"visible": true})", {"show", "unminimize", "set_focus"}},
        {"toggle_window_visibility", R"({"visible": false, "extra": [1]})", {"hide"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        // Each case starts with an empty operation list, so it is compared only with its own
        // operations.
        w->clear_ops();
        auto out = call(c.command, c.args);
        ASSERT_TRUE(out) << out.error();
        EXPECT_EQ(*out, "null");
        EXPECT_EQ(w->ops(), c.ops);
    }
}

TEST_F(WindowCommands, RefusedArgumentsRunNoBody) {
    const struct {
        const char* command;
        const char* args;
        const char* key;  // named in the refusal
    } cases[] = {
        {"set_widget_collapsed", R"({"collapsed": true, "scalePercent": "80"})", "scalePercent"},
        {"set_widget_collapsed", R"({"scalePercent": 80})", "collapsed"},
        {"set_widget_collapsed", R"({"collapsed": 1})", "collapsed"},
        {"update_widget_scale", R"({})", "scalePercent"},
        {"update_widget_scale", R"({"scalePercent": null})", "scalePercent"},
        {"update_widget_scale", R"({"scalePercent": "110"})", "scalePercent"},
        {"toggle_window_visibility", R"({"visible": "yes"})", "visible"},
        {"toggle_window_visibility", R"({})", "visible"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto out = call(c.command, c.args);
        ASSERT_FALSE(out);
        // Each refusal names both the argument and the command.
        EXPECT_NE(out.error().find(c.key), std::string::npos) << out.error();
        EXPECT_NE(out.error().find(c.command), std::string::npos) << out.error();
        // No operation reached the window, since the refused calls never ran their bodies.
        EXPECT_TRUE(w->ops().empty());
    }
}

TEST_F(WindowCommands, WithoutAWindowTheyStillAnswerNull) {
    // The app no longer returns a window, but w still points at the old fake, which lets the test
    // check below that nothing reached it.
    app->remove_window();
    for (auto [cmd, args] : {std::pair{"set_widget_collapsed", R"({"collapsed": true})"},
                             std::pair{"update_widget_scale", R"({"scalePercent": 100})"},
                             std::pair{"toggle_window_visibility", R"({"visible": true})"}}) {
        auto out = call(cmd, args);
        ASSERT_TRUE(out) << cmd;
        EXPECT_EQ(*out, "null");
    }
    EXPECT_TRUE(w->ops().empty());
}

TEST_F(WindowCommands, AppQuitEndsWithCodeZero) {
    // The fake's exit throws FakeExit instead of ending the process, so reaching the line after
    // the call means app_quit returned without exiting.
    try {
        (void)call("app_quit", "{}");
        ADD_FAILURE() << "app_quit returned";
    } catch (const fakes::FakeExit& e) {
        // The exit code must be zero.
        EXPECT_EQ(e.code, 0);
    }
}

}  // namespace
}  // namespace corvexa
