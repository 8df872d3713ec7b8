#pragma once
// One rule for how deeply a JSON text read from outside may nest its arrays and objects: the
// reader recurses, so a text nested without bound would exhaust a thread's stack. Each reader
// picks its own limit.
#include "base/json.h"

namespace corvexa {

// Thrown by the callback below out of Json::parse.
struct JsonTooDeep {};

// A Json::parse callback that throws JsonTooDeep when an array or object would open level
// `max_levels + 1`; the outermost value is level 1.
inline Json::parser_callback_t refuse_nesting_deeper_than(int max_levels) {
    return [max_levels](int depth, Json::parse_event_t event, Json&) {
        // Depth 0 is the outermost value: a container opening at depth d is level d+1.
        if ((event == Json::parse_event_t::object_start ||
             event == Json::parse_event_t::array_start) &&
            depth >= max_levels)
            throw JsonTooDeep{};
        return true;
    };
}

}  // namespace corvexa
