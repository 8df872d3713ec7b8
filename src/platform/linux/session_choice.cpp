/*
 * Picks the backend that answers foreground and idle questions from the session's variables and,
 * on a Wayland session without sway's socket, the names owned on the session bus, then builds that
 * backend's probe. choose_session decides from SessionFacts alone, so reading the environment and
 * the bus stays in open_session_foreground_probe. Its reason string is logged once per probe
 * opened.
 */
#include "platform/linux/session_choice.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>

#include "base/log.h"
#include "platform/linux/dbus.h"
#include "platform/linux/wayland/gnome_foreground.h"
#include "platform/linux/wayland/kwin_foreground.h"
#include "platform/linux/wayland/sway_foreground.h"
#include "platform/linux/wayland/wayland_idle.h"
#include "platform/linux/x11/x11_foreground.h"

namespace corvexa::platform::linux_desktop {

namespace {

// Matches whole entries of a ':'-separated list: for "ubuntu:GNOME" and "GNOME" the first piece
// fails, the colon is skipped and "GNOME" matches, while "GNOME-Classic" would not match "GNOME".
// An empty list matches nothing.
bool lists_desktop(std::string_view list, std::string_view name) {
    while (!list.empty()) {
        const auto colon = list.find(':');
        if (list.substr(0, colon) == name) return true;
        if (colon == std::string_view::npos) break;
        list.remove_prefix(colon + 1);
    }
    return false;
}

bool has_name(const SessionFacts& f, std::string_view name) {
    return std::find(f.bus_names.begin(), f.bus_names.end(), name) != f.bus_names.end();
}

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

// Asks the bus daemon for every owned name with a one-second time-out; any exception from
// connecting or calling gives an empty list, which leads choose_session to the X11 fallback on
// Wayland.
std::vector<std::string> session_bus_names() {
    try {
        auto bus = dbus::session_bus();
        auto proxy = dbus::proxy(*bus, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        std::vector<std::string> names;
        proxy->callMethod("ListNames")
            .onInterface("org.freedesktop.DBus")
            .withTimeout(std::chrono::milliseconds(1000))
            .storeResultsTo(names);
        return names;
    } catch (const std::exception&) {
        return {};  // no bus: no compositor found on it
    }
}

}  // namespace

std::string_view backend_name(SessionBackend backend) {
    switch (backend) {
        case SessionBackend::Sway:
            return "sway";
        case SessionBackend::KWin:
            return "KWin";
        case SessionBackend::Gnome:
            return "GNOME Shell";
        case SessionBackend::X11:
            break;
    }
    return "X11";
}

bool session_needs_bus_names(const SessionFacts& facts) {
    return !facts.wayland_display.empty() && facts.swaysock.empty();
}

// Checked in order: no Wayland display means X11 whatever else is set, sway's socket wins before
// any bus name is looked at, and only then do the bus names decide.
SessionChoice choose_session(const SessionFacts& f) {
    if (f.wayland_display.empty()) return {SessionBackend::X11, "no Wayland display: X11"};
    if (!f.swaysock.empty()) return {SessionBackend::Sway, "Wayland with sway's IPC socket: sway"};
    // The compositor has to be on the bus to be asked; the desktop's name only decides
    // between two that are.
    const bool kwin = has_name(f, kKWinBusName);
    const bool gnome = has_name(f, kGnomeShellBusName);
    if (kwin && gnome) {
        if (lists_desktop(f.xdg_current_desktop, "GNOME"))
            return {SessionBackend::Gnome,
                    "Wayland, GNOME desktop, GNOME Shell on the bus: GNOME Shell"};
        return {SessionBackend::KWin, "Wayland, KWin on the bus: KWin"};
    }
    if (kwin) return {SessionBackend::KWin, "Wayland, KWin on the bus: KWin"};
    if (gnome) return {SessionBackend::Gnome, "Wayland, GNOME Shell on the bus: GNOME Shell"};
    return {SessionBackend::X11,
            "Wayland with a compositor of no known kind (desktop \"" + f.xdg_current_desktop +
                "\"): X11 through XWayland, which sees only XWayland windows and their input"};
}

std::shared_ptr<ForegroundProbe> open_session_foreground_probe() {
    // bus_names starts empty and is filled only when the choice will read it, so X11 and sway
    // sessions never touch the bus.
    SessionFacts facts{env("WAYLAND_DISPLAY"), env("SWAYSOCK"), env("XDG_CURRENT_DESKTOP"), {}};
    if (session_needs_bus_names(facts)) facts.bus_names = session_bus_names();
    const SessionChoice choice = choose_session(facts);
    logger("brindlecove_lib::desktop")->info("foreground and idle backend: {}", choice.reason);
    switch (choice.backend) {
        case SessionBackend::Sway:
            // Sway's and KWin's probes get an idle clock on the Wayland display; GNOME's probe is
            // built without one.
            return std::make_shared<SwayForegroundProbe>(
                facts.swaysock, std::make_shared<WaylandIdleClock>(facts.wayland_display));
        case SessionBackend::KWin:
            return std::make_shared<KWinForegroundProbe>(
                std::make_shared<WaylandIdleClock>(facts.wayland_display));
        case SessionBackend::Gnome:
            return std::make_shared<GnomeForegroundProbe>();
        case SessionBackend::X11:
            break;
    }
    return std::make_shared<X11ForegroundProbe>();
}

}  // namespace corvexa::platform::linux_desktop
