#include "lib/command_table.h"

namespace corvexa {

// Contributes no tracker commands; the returned list is always empty.
std::vector<CommandDef> tracker_commands() { return {}; }

}  // namespace corvexa
