/*
 * The widget window's rows and the quit row, all run within the dispatch call. The three widget
 * rows share the Widget lane, so collapse, scale and visibility changes reach the window one at a
 * time in the order sent. Each widget row answers null, since its placement call hands nothing
 * back.
 */
#include "commands/command_row.h"
#include "placement/widget_placement.h"

namespace corvexa {

namespace {
using App = shell::AppHandlePtr;
}  // namespace

std::vector<CommandDef> window_commands() {
    std::vector<CommandDef> defs;
    // scalePercent is optional here and passed on as an empty optional when absent or null.
    // update_widget_scale below requires it.
    defs.push_back(command("set_widget_collapsed", Runs::Call, ActsOn::Widget, Answer::Null,
                           takes(arg::boolean("collapsed"), arg::optional_number("scalePercent")),
                           [](const App& app, bool collapsed, std::optional<double> scale) {
                               set_widget_collapsed(*app, collapsed, scale);
                               return answer_null();
                           }));
    defs.push_back(command("update_widget_scale", Runs::Call, ActsOn::Widget, Answer::Null,
                           takes(arg::number("scalePercent")), [](const App& app, double scale) {
                               update_widget_scale(*app, scale);
                               return answer_null();
                           }));
    defs.push_back(command("toggle_window_visibility", Runs::Call, ActsOn::Widget, Answer::Null,
                           takes(arg::boolean("visible")), [](const App& app, bool visible) {
                               toggle_window_visibility(*app, visible);
                               return answer_null();
                           }));
    // Ends the process at once with code 0; the call is never answered.
    defs.push_back(command("app_quit", Runs::Call, ActsOn::Program, Answer::None, takes(),
                           [](const App& app) -> CommandOutput {
                               app->exit(0);
                               // app->exit(0) is taken not to return; reaching this line would be
                               // undefined behaviour.
                               __builtin_unreachable();
                           }));
    return defs;
}

}  // namespace corvexa
