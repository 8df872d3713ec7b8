/*
 * Passes a title and body to the desktop notifier and always reports true.
 */
#include "commands/toast.h"

#include "platform/desktop_notifications.h"

namespace corvexa {

bool show_system_notification(std::string_view title, std::string_view body) {
    platform::notify(title, body);
    return true;
}

}  // namespace corvexa
