#pragma once
#include <string>
#include <string_view>

#include "base/text.h"

namespace corvexa::media {

bool ends_with(std::string_view text, std::string_view suffix);
bool contains(std::string_view text, std::string_view part);

}  // namespace corvexa::media
