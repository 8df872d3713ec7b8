#include "platform/desktop_notifications.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

std::string strip_line_breaks(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return out;
}

void notify(std::string_view title, std::string_view body) {
    if (auto impl = slot_of<DesktopNotifications>().get())
        impl->show(strip_line_breaks(title), strip_line_breaks(body));
}

void install_desktop_notifications(std::shared_ptr<DesktopNotifications> impl) {
    slot_of<DesktopNotifications>().install(std::move(impl));
}

}  // namespace corvexa::platform
