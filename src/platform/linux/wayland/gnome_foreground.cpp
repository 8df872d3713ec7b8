#include "platform/linux/wayland/gnome_foreground.h"

#include <chrono>
#include <exception>
#include <limits>

namespace corvexa::platform::linux_desktop {

namespace {

// The snapshot runs under the tracker's lock: a shell that does not answer is given up soon.
constexpr auto kCallTimeout = std::chrono::milliseconds(500);

// Errors that say the service or the extension is not there, from a bus that works.
bool is_absent(const dbus::Error& e) {
    const auto& n = e.getName();
    return n == "org.freedesktop.DBus.Error.ServiceUnknown" ||
           n == "org.freedesktop.DBus.Error.NameHasNoOwner" ||
           n == "org.freedesktop.DBus.Error.UnknownObject" ||
           n == "org.freedesktop.DBus.Error.UnknownInterface" ||
           n == "org.freedesktop.DBus.Error.UnknownMethod";
}

}  // namespace

dbus::Connection* GnomeForegroundProbe::bus() {
    if (!bus_) {
        try {
            bus_ = dbus::session_bus();
        } catch (const std::exception&) {
            return nullptr;
        }
    }
    return bus_.get();
}

template <class T, class Call>
std::optional<T> GnomeForegroundProbe::ask(Call&& call) {
    auto* b = bus();
    if (!b) return std::nullopt;
    try {
        return call(*b);
    } catch (const dbus::Error& e) {
        // Without the extension the shell has no such object: nothing to answer, the bus is
        // fine. Any other failure may mean a broken connection; the next question opens a
        // new one.
        if (!is_absent(e)) bus_.reset();
        return std::nullopt;
    }
}

std::optional<InputTicks> GnomeForegroundProbe::input_ticks() {
    std::lock_guard lock(mu_);
    return ask<InputTicks>([](dbus::Connection& b) -> std::optional<InputTicks> {
        auto proxy = dbus::proxy(b, kMutterIdleBusName, kMutterIdlePath);
        std::uint64_t ms = 0;
        proxy->callMethod("GetIdletime")
            .onInterface(kMutterIdleInterface)
            .withTimeout(kCallTimeout)
            .storeResultsTo(ms);
        constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
        return InputTicks{static_cast<std::uint32_t>(ms < kMax ? ms : kMax), 0};
    });
}

std::optional<WindowRef> GnomeForegroundProbe::foreground_window() {
    std::lock_guard lock(mu_);
    return ask<WindowRef>([this](dbus::Connection& b) -> std::optional<WindowRef> {
        auto proxy = dbus::proxy(b, kGnomeShellBusName, kGnomeFocusPath);
        bool has = false;
        std::string title;
        std::uint32_t pid = 0;
        proxy->callMethod("Get")
            .onInterface(kGnomeFocusInterface)
            .withTimeout(kCallTimeout)
            .storeResultsTo(has, title, pid);
        if (!has) return std::nullopt;
        ++last_.serial;
        if (last_.serial == 0) last_.serial = 1;
        last_.title = std::move(title);
        last_.pid = pid;
        return last_.serial;
    });
}

void GnomeForegroundProbe::window_title(WindowRef window, std::string& out) {
    std::lock_guard lock(mu_);
    if (last_.serial == window) append_window_title(out, last_.title, TitleEncoding::Utf8);
}

std::uint32_t GnomeForegroundProbe::window_pid(WindowRef window) {
    std::lock_guard lock(mu_);
    return last_.serial == window ? last_.pid : 0;
}

}  // namespace corvexa::platform::linux_desktop
