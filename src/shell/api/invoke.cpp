/*
 * Turns a call's argument text into a JSON value, or into an error text that names the command,
 * and words the shell's answer for unknown commands.
 */
#include "shell/api/invoke.h"

#include "base/json_depth.h"
#include "base/text.h"

namespace corvexa::shell {

Result<Json> read_call_arguments(const std::string& command, std::string_view text) {
    try {
        // With exceptions off, malformed text comes back as a discarded value; nesting past the
        // limit is reported through JsonTooDeep, caught below.
        Json value =
            Json::parse(text.begin(), text.end(), refuse_nesting_deeper_than(kMaxArgumentDepth),
                        /*allow_exceptions=*/false);
        if (value.is_discarded())
            return make_error("invalid arguments for command " + error_quote(command) +
                              ": not a JSON text");
        return value;
    } catch (const JsonTooDeep&) {
        return make_error("invalid arguments for command " + error_quote(command) +
                          ": arrays and objects nested deeper than " +
                          std::to_string(kMaxArgumentDepth) + " levels");
    }
}

std::string unknown_command_text(const std::string& command) {
    return "unknown command: " + error_quote(command);
}

}  // namespace corvexa::shell
