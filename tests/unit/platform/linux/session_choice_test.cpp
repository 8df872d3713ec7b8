// The pure parts of the Wayland backends: which backend a session gets, the focused window of
// a sway layout tree, the idle arithmetic over the compositor's idle events, and the KWin
// script's receiver.
#include <gtest/gtest.h>

#include <string>

#include "platform/linux/kwin_foreground.h"
#include "platform/linux/session_choice.h"
#include "platform/linux/sway_foreground.h"
#include "platform/linux/wayland_idle.h"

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

// A tree as sway gives it, cut to what matters: an output, a workspace, a split container with
// a tiled view, and a floating view.
std::string tree(const std::string& focused_id, const std::string& tiled_name = "\"hello one\"") {
    auto f = [&](const char* id) { return focused_id == id ? "true" : "false"; };
    return std::string(R"({"id":1,"type":"root","name":"root","focused":)") + f("1") +
           R"(,"nodes":[{"id":3,"type":"output","name":"HEADLESS-1","focused":)" + f("3") +
           R"(,"nodes":[{"id":4,"type":"workspace","name":"1","focused":)" + f("4") +
           R"(,"nodes":[{"id":7,"type":"con","name":null,"focused":)" + f("7") +
           R"(,"nodes":[{"id":5,"type":"con","name":)" + tiled_name + R"(,"pid":4242,"focused":)" +
           f("5") + R"(,"nodes":[]}]}],"floating_nodes":[{"id":6,"type":"floating_con","name":"float","pid":77,"focused":)" +
           f("6") + R"(,"nodes":[]}]}]}]})";
}

TEST(SwayTree, TheFocusedViewIsTheWindow) {
    struct Case {
        std::string json;
        std::optional<std::int64_t> id;
        std::string name;
        std::uint32_t pid;
    } cases[] = {
        {tree("5"), 5, "hello one", 4242},
        {tree("6"), 6, "float", 77},
        // A view without a title yet.
        {tree("5", "null"), 5, "", 4242},
        // Invalid UTF-8 in one title does not lose the tree.
        {tree("5", "\"caf\xE9\""), 5, "caf\xEF\xBF\xBD", 4242},
        // The focus on a workspace, an output or a split container: no window.
        {tree("4"), std::nullopt, "", 0},
        {tree("3"), std::nullopt, "", 0},
        {tree("7"), std::nullopt, "", 0},
        {tree("none"), std::nullopt, "", 0},
        {"not json", std::nullopt, "", 0},
        {R"({"id":9,"focused":true,"name":"x","pid":-1})", 9, "x", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        const auto w = focused_sway_window(c.json);
        ASSERT_EQ(w.has_value(), c.id.has_value());
        if (!w) continue;
        EXPECT_EQ(w->id, *c.id);
        EXPECT_EQ(w->name, c.name);
        EXPECT_EQ(w->pid, c.pid);
    }
}

TEST(IdleTracker, ActiveIsUnderASecondAndIdleCountsFromTheTimeout) {
    IdleTracker t(1000);
    EXPECT_EQ(t.idle_ms(50'000), 0u);
    // Told "idle" at 10 s: the last input was at 9 s.
    t.idled(10'000);
    EXPECT_EQ(t.idle_ms(10'000), 1000u);
    EXPECT_EQ(t.idle_ms(129'000), 120'000u);
    t.resumed();
    EXPECT_EQ(t.idle_ms(130'000), 0u);
    // A very long idle stays at the largest the counter holds.
    t.idled(0);
    EXPECT_EQ(t.idle_ms(std::uint64_t{1} << 40), 0xFFFFFFFFu);
}

TEST(KWinScript, ReportsToTheGivenUniqueNameOnly) {
    const std::string text = kwin_script_text(":1.42");
    EXPECT_NE(text.find("\":1.42\""), std::string::npos);
    EXPECT_EQ(text.find("@DESTINATION@"), std::string::npos);
    EXPECT_NE(text.find(kKWinReportPath), std::string::npos);
    EXPECT_NE(text.find(kKWinReportInterface), std::string::npos);
    for (const char* bad : {"", ":", "org.kde.KWin", ":1.2\"); evil(\"", ":1.2\n"})
        EXPECT_EQ(kwin_script_text(bad), "") << bad;
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
