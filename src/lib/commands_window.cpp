#include "lib/command_table.h"

namespace corvexa {

std::vector<CommandDef> window_commands() {
    std::vector<CommandDef> defs;
    // Ends the process at once with code 0; the call is never answered.
    defs.push_back({"app_quit", Runs::Call, [](CommandContext& ctx) -> CommandOutput {
                        ctx.app->exit(0);
                        __builtin_unreachable();
                    }});
    return defs;
}

}  // namespace corvexa
