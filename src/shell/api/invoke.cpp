#include "shell/api/invoke.h"

namespace corvexa::shell {

std::string unknown_command_text(const std::string& command) {
    return "unknown command: " + command;
}

}  // namespace corvexa::shell
