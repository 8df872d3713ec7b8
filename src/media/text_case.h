/*
 * Declares the substring test shared by the media name matching.
 */
#pragma once
#include <string>
#include <string_view>

#include "base/text.h"

namespace corvexa::media {

bool contains(std::string_view text, std::string_view part);

}  // namespace corvexa::media
