#pragma once
#include "commands/command_table.h"
#include "shell/api/invoke.h"

namespace corvexa {

// The shell's one command handler. True when the name is one of the program's commands (the
// call is answered now, or by a task later, or the process is ending); false when it is not,
// and the call is left to the shell to answer.
bool invoke_dispatcher(shell::InvokeCall& call);

// The same over a given table (tests).
bool dispatch_with(const CommandTable& table, shell::InvokeCall& call);

// The thing a call acts on, by its command's row: the shell runs calls on one thing one at a
// time in the order sent. Saves and loads of one storage entry share a lane (keys that reduce
// to the same entry too), a wipe takes the whole storage; a name that is no command gets a
// lane of its own, since the shell only answers that it is not found.
shell::CallLane call_lane(const std::string& command, const shell::InvokePayload* arguments);
shell::CallLane lane_with(const CommandTable& table, const std::string& command,
                          const shell::InvokePayload* arguments);

}  // namespace corvexa
