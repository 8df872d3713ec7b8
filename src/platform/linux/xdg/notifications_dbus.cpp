#include "platform/linux/xdg/notifications_dbus.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "base/log.h"
#include "platform/linux/dbus.h"

namespace corvexa::platform::linux_desktop {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
// A service that does not answer within this time is given up for that notification.
constexpr auto kCallTimeout = std::chrono::milliseconds(1500);

void deliver(dbus::Connection& bus, const std::string& title, const std::string& body) {
    auto proxy = dbus::proxy(bus, kService, kPath);
    std::vector<std::string> caps;
    proxy->callMethod("GetCapabilities")
        .onInterface(kInterface)
        .withTimeout(kCallTimeout)
        .storeResultsTo(caps);

    std::uint32_t id = 0;
    proxy->callMethod("Notify")
        .onInterface(kInterface)
        .withTimeout(kCallTimeout)
        .withArguments(std::string("Corvexa"), std::uint32_t{0}, std::string(), title,
                       body_for_service(caps, body), std::vector<std::string>{},
                       std::map<std::string, dbus::Variant>{}, std::int32_t{-1})
        .storeResultsTo(id);
}

}  // namespace

std::string escape_body_markup(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string body_for_service(const std::vector<std::string>& capabilities, std::string_view body) {
    const bool markup =
        std::find(capabilities.begin(), capabilities.end(), "body-markup") != capabilities.end();
    return markup ? escape_body_markup(body) : std::string(body);
}

DbusNotifications::~DbusNotifications() {
    {
        std::lock_guard lock(mu_);
        stopping_ = true;
    }
    cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void DbusNotifications::show(std::string title, std::string body) {
    std::lock_guard lock(mu_);
    if (stopping_) return;
    if (!worker_.joinable()) {
        try {
            worker_ = std::thread([this] { run(); });
        } catch (...) {
            return;  // no thread, no notification
        }
    }
    // While the service hangs the queue only grows, and nothing is retried anyway: the oldest
    // waiting notification makes room for the newest.
    if (queue_.size() >= kMaxWaitingNotifications) queue_.pop_front();
    queue_.emplace_back(std::move(title), std::move(body));
    cv_.notify_one();
}

void DbusNotifications::run() {
    auto log = logger("brindlecove_lib::toast");
    std::unique_ptr<dbus::Connection> bus;
    for (;;) {
        std::pair<std::string, std::string> next;
        {
            std::unique_lock lock(mu_);
            cv_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
            if (stopping_) return;
            next = std::move(queue_.front());
            queue_.pop_front();
        }
        try {
            if (!bus) bus = dbus::session_bus();
            deliver(*bus, next.first, next.second);
        } catch (const dbus::Error& e) {
            log->warn("desktop notification not shown: {}: {}", std::string(e.getName()),
                      e.getMessage());
            // The connection may be the broken part; the next notification opens a new one.
            bus.reset();
        } catch (const std::exception& e) {
            log->warn("desktop notification not shown: {}", e.what());
            bus.reset();
        }
    }
}

}  // namespace corvexa::platform::linux_desktop
