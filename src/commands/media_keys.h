#pragma once
// The media keys behind `media_control`: an action name chooses the key that is pressed and
// released.
#include <optional>
#include <string_view>

#include "base/result.h"
#include "platform/media_keys.h"

namespace corvexa {

// The key of an action name; the match is exact (case matters, no blanks trimmed).
std::optional<platform::MediaKey> media_key_for_action(std::string_view action);

// Presses and releases the action's key and answers whether it went out, or answers
// "Unknown media action: {action}" (a long one cut as error_quote cuts it) and presses nothing.
Result<bool> send_media_key(std::string_view action);

}  // namespace corvexa
