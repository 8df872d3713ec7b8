#include "platform/linux/logind_resume.h"

#include <sdbus-c++/sdbus-c++.h>

#include <exception>
#include <memory>
#include <string>

namespace corvexa::platform::linux_desktop {

namespace {

constexpr const char* kLogindName = "org.freedesktop.login1";
constexpr const char* kLogindPath = "/org/freedesktop/login1";
constexpr const char* kLogindManager = "org.freedesktop.login1.Manager";

// The unique name that owns logind's well-known name now, or "" when nobody does.
std::string logind_owner(sdbus::IProxy& bus_driver) {
    try {
        std::string owner;
        bus_driver.callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withArguments(std::string(kLogindName))
            .storeResultsTo(owner);
        return owner;
    } catch (const sdbus::Error&) {
        return {};
    }
}

}  // namespace

void LogindResumeSource::listen(const std::function<void()>& on_resume) {
    try {
        // A connection of this thread's own: its event loop runs here and nowhere else.
        auto connection = sdbus::createSystemBusConnection();
        auto bus_driver =
            sdbus::createProxy(*connection, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        bus_driver->finishRegistration();
        auto logind = sdbus::createProxy(*connection, kLogindName, kLogindPath);
        sdbus::IProxy* logind_ptr = logind.get();
        logind->uponSignal("PrepareForSleep")
            .onInterface(kLogindManager)
            .call([&, logind_ptr](bool going_to_sleep) {
                if (going_to_sleep) return;
                const sdbus::Message* msg = logind_ptr->getCurrentlyProcessedMessage();
                if (!msg) return;
                const std::string sender = msg->getSender();
                if (sender.empty() || sender != logind_owner(*bus_driver)) return;
                on_resume();
            });
        logind->finishRegistration();
        connection->enterEventLoop();
    } catch (const std::exception&) {
        // No system bus, or it went away: nothing more to listen to.
    }
}

}  // namespace corvexa::platform::linux_desktop
