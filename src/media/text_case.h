#pragma once
#include <string>
#include <string_view>

namespace corvexa::media {

// The full Unicode lower-case mapping of UTF-8 text (invalid bytes become U+FFFD).
std::string lower_case(std::string_view text);

// The text without Unicode white space at either end.
std::string trim_white_space(std::string_view text);

bool ends_with(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

}  // namespace corvexa::media
