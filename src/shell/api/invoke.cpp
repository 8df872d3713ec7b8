#include "shell/api/invoke.h"

namespace corvexa::shell {

namespace {
struct TooDeep {};
}  // namespace

Result<Json> read_call_arguments(const std::string& command, std::string_view text) {
    try {
        Json value = Json::parse(
            text.begin(), text.end(),
            [](int depth, Json::parse_event_t event, Json&) {
                // Depth 0 is the outermost value: a container opening at depth d is level d+1.
                if ((event == Json::parse_event_t::object_start ||
                     event == Json::parse_event_t::array_start) &&
                    depth >= kMaxArgumentDepth)
                    throw TooDeep{};
                return true;
            },
            /*allow_exceptions=*/false);
        if (value.is_discarded())
            return make_error("invalid arguments for command " + command + ": not a JSON text");
        return value;
    } catch (const TooDeep&) {
        return make_error("invalid arguments for command " + command +
                          ": arrays and objects nested deeper than " +
                          std::to_string(kMaxArgumentDepth) + " levels");
    }
}

std::string unknown_command_text(const std::string& command) {
    return "unknown command: " + command;
}

}  // namespace corvexa::shell
