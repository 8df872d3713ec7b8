/*
 * Contributes no desktop commands; the returned list is always empty.
 */
#include "lib/command_table.h"

namespace corvexa {

std::vector<CommandDef> desktop_commands() { return {}; }

}  // namespace corvexa
