#include "platform/linux/logind_resume.h"

#include <exception>
#include <memory>
#include <string>

#include "platform/linux/dbus.h"

namespace corvexa::platform::linux_desktop {

namespace {

constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

// The unique name that owns logind's well-known name now, or "" when nobody does.
std::string logind_owner(dbus::Proxy& bus_driver) {
    try {
        std::string owner;
        bus_driver.callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string(kLogindName))
            .storeResultsTo(owner);
        return owner;
    } catch (const dbus::Error&) {
        return {};
    }
}

}  // namespace

void LogindResumeSource::listen(const std::function<void()>& on_resume) {
    try {
        // A connection of this thread's own: its event loop runs here and nowhere else.
        auto connection = dbus::system_bus();
        auto bus_driver = dbus::proxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        auto logind = dbus::proxy(*connection, kLogindName, kLogindPath);
        dbus::Proxy* logind_ptr = logind.get();
        dbus::on_signal(*logind, kLogindManager, "PrepareForSleep",
                        [&, logind_ptr](bool going_to_sleep) {
                            if (going_to_sleep) return;
                            const std::string sender = dbus::current_sender(*logind_ptr);
                            if (sender.empty() || sender != logind_owner(*bus_driver)) return;
                            on_resume();
                        });
        connection->enterEventLoop();
    } catch (const std::exception&) {
        // No system bus, or it went away: nothing more to listen to.
    }
}

}  // namespace corvexa::platform::linux_desktop
