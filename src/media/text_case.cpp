/*
 * Case-sensitive substring test; an empty part is found in any text.
 */
#include "media/text_case.h"

namespace corvexa::media {

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

}  // namespace corvexa::media
