#pragma once
// The toast command: a desktop notification with a title line and a body line.
#include <string_view>

namespace corvexa {

// Hands the two texts to the desktop's notification service without waiting for it. Always
// true: a missing service or one that refuses the notification is not the caller's concern.
bool show_system_notification(std::string_view title, std::string_view body);

}  // namespace corvexa
