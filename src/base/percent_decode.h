#pragma once
#include <string>
#include <string_view>

namespace corvexa {

// Decodes %XX escapes (either hex case); a "%" not followed by two hex digits stays as it is.
std::string percent_decode(std::string_view s);

}  // namespace corvexa
