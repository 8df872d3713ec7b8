#pragma once
// Which of the four activity categories a counted second belongs to, from the foreground
// application's file name and its window title. Pure: fixed lists, no state.
#include <cstdint>
#include <string_view>

namespace corvexa::tracker {

enum class AppCategory : std::uint8_t { Work, Game, Chat, Web };

AppCategory categorize_app(std::string_view appName, std::string_view title);

}  // namespace corvexa::tracker
