#pragma once

#include "platform/desktop.h"

namespace corvexa {

// Sets up everything on `desktop`'s ports and runs the event loop; returns only through the
// process's exit.
[[noreturn]] void run(platform::Desktop desktop);

// The test mode (`corvexa --command-table`): writes the command table's JSON text and a line
// break to standard output, for the tests that call every command; 0 when it was written.
int print_command_table();

}  // namespace corvexa
