#pragma once
#include <string>
#include <string_view>

namespace corvexa {

// The text with every byte sequence that is not valid UTF-8 replaced by U+FFFD.
std::string utf8_lossy(std::string_view s);

}  // namespace corvexa
