#include <cstdio>

#include "app/run.h"
#include "commands/command_table.h"

namespace corvexa {

int print_command_table() {
    const std::string text = command_table_json(command_table()) + "\n";
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace corvexa
