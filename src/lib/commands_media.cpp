/*
 * Contributes no media commands; the returned list is always empty.
 */
#include "lib/command_table.h"

namespace corvexa {

std::vector<CommandDef> media_commands() { return {}; }

}  // namespace corvexa
