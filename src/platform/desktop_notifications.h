#pragma once
// Desktop notifications: a title line and a body line shown by the desktop's notification
// service. Used by the toast command and by the shell's page-facing notification feature, so
// both follow the same text rules.
#include <memory>
#include <string>
#include <string_view>

namespace corvexa::platform {

// What a desktop implementation does with two prepared texts. `show` returns at once (the
// delivery happens elsewhere) and swallows every failure: a missing service, a refusal.
class DesktopNotifications {
  public:
    virtual ~DesktopNotifications() = default;
    virtual void show(std::string title, std::string body) = 0;
};

// Each carriage return, line feed and NUL becomes one blank of its own (CR LF gives two), so
// a notification keeps its two lines and no NUL reaches the service.
std::string strip_line_breaks(std::string_view text);

// Prepares both texts and hands them to the installed implementation. Never waits and never
// fails; without an installed implementation the notification goes nowhere.
void notify(std::string_view title, std::string_view body);

void install_desktop_notifications(std::shared_ptr<DesktopNotifications> impl);

}  // namespace corvexa::platform
