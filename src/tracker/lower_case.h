#pragma once
// Lower-casing by the full Unicode rules (every script, final sigma included).
#include <string>
#include <string_view>

namespace corvexa::tracker {

std::string to_lower_full(std::string_view utf8);

}  // namespace corvexa::tracker
