#pragma once
// Desktop notifications through the session bus's notification service
// (org.freedesktop.Notifications). `show` only queues: a worker thread of its own talks to
// the bus, so a slow or missing service never holds up the caller, and at most
// kMaxWaitingNotifications wait for it.
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "platform/desktop_notifications.h"

namespace corvexa::platform::linux_desktop {

// `&`, `<` and `>` as entities, for a service that reads the body as markup, so the text
// shows as typed.
std::string escape_body_markup(std::string_view text);

// The body as a service with these capabilities (its GetCapabilities answer) is sent it:
// escaped when it lists "body-markup", else as it stands.
std::string body_for_service(const std::vector<std::string>& capabilities, std::string_view body);

// How many notifications wait for the service at most; a new one beyond that drops the oldest.
inline constexpr std::size_t kMaxWaitingNotifications = 16;

class DbusNotifications final : public DesktopNotifications {
  public:
    DbusNotifications() = default;
    ~DbusNotifications() override;
    DbusNotifications(const DbusNotifications&) = delete;
    DbusNotifications& operator=(const DbusNotifications&) = delete;

    void show(std::string title, std::string body) override;

  private:
    void run();

    std::mutex mu_;
    std::condition_variable cv_;
    std::deque<std::pair<std::string, std::string>> queue_;
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace corvexa::platform::linux_desktop
