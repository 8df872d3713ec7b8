// Which backend a session gets: from the environment and the names on the session bus.
#include "platform/linux/session_choice.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(SessionChoice, PicksTheBackendFromTheEnvironmentAndTheBus) {
    const std::vector<std::string> none;
    const std::vector<std::string> kwin{"org.freedesktop.DBus", "org.kde.KWin", ":1.3"};
    const std::vector<std::string> gnome{"org.freedesktop.DBus", "org.gnome.Shell"};
    const std::vector<std::string> both{"org.kde.KWin", "org.gnome.Shell"};
    struct Case {
        SessionFacts facts;
        SessionBackend want;
    } cases[] = {
        // Not Wayland: X11, whatever else the session says.
        {{"", "/run/user/1000/sway-ipc.sock", "sway", kwin}, SessionBackend::X11},
        {{"", "", "KDE", kwin}, SessionBackend::X11},
        // sway's socket decides at once.
        {{"wayland-1", "/run/user/1000/sway-ipc.sock", "sway", none}, SessionBackend::Sway},
        {{"wayland-1", "/run/user/1000/sway-ipc.sock", "KDE", kwin}, SessionBackend::Sway},
        // KWin and GNOME Shell must be on the bus to be asked.
        {{"wayland-0", "", "KDE", kwin}, SessionBackend::KWin},
        {{"wayland-0", "", "", kwin}, SessionBackend::KWin},
        {{"wayland-0", "", "KDE", none}, SessionBackend::X11},
        {{"wayland-0", "", "ubuntu:GNOME", gnome}, SessionBackend::Gnome},
        {{"wayland-0", "", "GNOME", none}, SessionBackend::X11},
        // Both on the bus: the desktop's name decides; a name inside another is no match.
        {{"wayland-0", "", "ubuntu:GNOME", both}, SessionBackend::Gnome},
        {{"wayland-0", "", "KDE", both}, SessionBackend::KWin},
        {{"wayland-0", "", "GNOME-Flashback", both}, SessionBackend::KWin},
        // A compositor of no known kind.
        {{"wayland-0", "", "Hyprland", none}, SessionBackend::X11},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("WAYLAND_DISPLAY=" + c.facts.wayland_display + " SWAYSOCK=" +
                     c.facts.swaysock + " XDG_CURRENT_DESKTOP=" + c.facts.xdg_current_desktop);
        const auto choice = choose_session(c.facts);
        EXPECT_EQ(choice.backend, c.want) << choice.reason;
        EXPECT_FALSE(choice.reason.empty());
    }
}

TEST(SessionChoice, AsksTheBusOnlyOnAWaylandSessionWithoutSway) {
    EXPECT_FALSE(session_needs_bus_names({"", "", "KDE", {}}));
    EXPECT_FALSE(session_needs_bus_names({"wayland-1", "/tmp/sway.sock", "", {}}));
    EXPECT_TRUE(session_needs_bus_names({"wayland-0", "", "KDE", {}}));
}

TEST(SessionChoice, AnUnknownCompositorIsNamedInTheLog) {
    const auto choice = choose_session({"wayland-0", "", "Hyprland", {}});
    EXPECT_NE(choice.reason.find("Hyprland"), std::string::npos) << choice.reason;
    EXPECT_NE(choice.reason.find("XWayland"), std::string::npos) << choice.reason;
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
