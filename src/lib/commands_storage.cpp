#include "lib/command_table.h"

namespace corvexa {

// Contributes no storage commands; the returned list is always empty.
std::vector<CommandDef> storage_commands() { return {}; }

}  // namespace corvexa
