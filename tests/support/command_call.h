#pragma once
// Runs a command of the table the way the dispatcher runs one carried out within its call:
// the row found by name, the arguments read from the page's JSON text.
#include <gtest/gtest.h>

#include <string>

#include "base/json.h"
#include "commands/command_args.h"
#include "commands/command_table.h"

namespace corvexa::support {

inline CommandOutput call_command(const shell::AppHandlePtr& app, const std::string& name,
                                  const std::string& args_json = "{}") {
    const CommandDef* def = command_table().find(name);
    if (!def) {
        ADD_FAILURE() << "the table has no command " << name;
        return make_error("no command " + name);
    }
    // A task's body runs on the run time's workers, not here.
    EXPECT_EQ(def->runs, Runs::Call) << name;
    shell::InvokePayload payload = Json::parse(args_json);
    CommandContext ctx{app, CommandArgs(name, payload)};
    return def->body(ctx);
}

}  // namespace corvexa::support
