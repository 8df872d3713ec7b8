#include "commands/command_table.h"
#include "placement/widget_placement.h"

namespace corvexa {

std::vector<CommandDef> window_commands() {
    std::vector<CommandDef> defs;
    defs.push_back({"set_widget_collapsed", Runs::Call, ActsOn::Widget,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(collapsed, ctx.args.boolean("collapsed"));
                        CORVEXA_ARG(scale, ctx.args.optional_number("scalePercent"));
                        set_widget_collapsed(*ctx.app, collapsed, scale);
                        return answer_null();
                    }});
    defs.push_back({"update_widget_scale", Runs::Call, ActsOn::Widget,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(scale, ctx.args.number("scalePercent"));
                        update_widget_scale(*ctx.app, scale);
                        return answer_null();
                    }});
    defs.push_back({"toggle_window_visibility", Runs::Call, ActsOn::Widget,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(visible, ctx.args.boolean("visible"));
                        toggle_window_visibility(*ctx.app, visible);
                        return answer_null();
                    }});
    // Ends the process at once with code 0; the call is never answered.
    defs.push_back(
        {"app_quit", Runs::Call, ActsOn::Program, [](CommandContext& ctx) -> CommandOutput {
             ctx.app->exit(0);
             __builtin_unreachable();
         }});
    return defs;
}

}  // namespace corvexa
