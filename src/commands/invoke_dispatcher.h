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

}  // namespace corvexa
