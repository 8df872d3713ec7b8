// The KDE and GNOME backends' bus side against stand-ins on the harness's session bus: a
// "KWin" that takes the script and reports windows as the script does, and a "GNOME Shell"
// with our extension's object and Mutter's idle monitor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>

#include "integration/tracker/it_support.h"
#include "platform/linux/dbus.h"
#include "platform/linux/proc_image_name.h"
#include "platform/linux/wayland/gnome_foreground.h"
#include "platform/linux/wayland/kwin_foreground.h"

namespace corvexa::platform::linux_desktop {
namespace {

using tracker::it::eventually;

std::string read_file(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Owns org.kde.KWin and answers the scripting calls; `report` then speaks as the script.
struct FakeKWin {
    std::unique_ptr<dbus::Connection> bus = dbus::session_bus(kKWinBusName);
    std::mutex mu;
    std::string script_path, plugin;
    std::atomic<bool> ran{false};
    std::atomic<int> unloads{0};
    std::unique_ptr<dbus::Object> scripting =
        dbus::export_object(*bus, "/Scripting", "org.kde.kwin.Scripting",
                            dbus::Members()
                                .method("loadScript",
                                        [this](const std::string& path, const std::string& name) {
                                            std::lock_guard lock(mu);
                                            script_path = path;
                                            plugin = name;
                                            return std::int32_t{7};
                                        })
                                .method("unloadScript", [this](const std::string&) {
                                    ++unloads;
                                    return true;
                                }));
    std::unique_ptr<dbus::Object> script =
        dbus::export_object(*bus, "/Scripting/Script7", "org.kde.kwin.Script",
                            dbus::Members().method("run", [this] { ran = true; }));

    FakeKWin() { bus->enterEventLoopAsync(); }

    // The receiver the script was written for.
    std::string destination() {
        std::lock_guard lock(mu);
        const std::string text = read_file(script_path);
        const std::string key = "var destination = \"";
        const auto at = text.find(key);
        if (at == std::string::npos) return {};
        return text.substr(at + key.size(), text.find('"', at + key.size()) - at - key.size());
    }
};

void report_from(dbus::Connection& bus, const std::string& destination, const std::string& caption,
                 const std::string& pid) {
    auto proxy = dbus::proxy(bus, destination, kKWinReportPath);
    proxy->callMethod("Report").onInterface(kKWinReportInterface).withArguments(caption, pid);
}

TEST(KWinBackend, LoadsItsScriptAndTakesReportsFromKWinOnly) {
    FakeKWin kwin;
    KWinForegroundProbe probe(nullptr);
    // The first question loads the script; KWin has not reported yet.
    EXPECT_FALSE(query_active_window(probe, 120).hasData);
    ASSERT_TRUE(eventually([&] { return kwin.ran.load(); }, std::chrono::seconds(10)));
    EXPECT_EQ(kwin.plugin, kKWinScriptName);
    const std::string dest = kwin.destination();
    ASSERT_FALSE(dest.empty()) << read_file(kwin.script_path);

    const auto self = std::to_string(::getpid());
    const std::string self_name =
        process_image_name(static_cast<std::uint32_t>(::getpid())).value();
    report_from(*kwin.bus, dest, "Konsole — ~", self);
    ASSERT_TRUE(eventually([&] { return query_active_window(probe, 120).hasData; },
                           std::chrono::seconds(10)));
    auto info = query_active_window(probe, 120);
    EXPECT_EQ(info.title, "Konsole — ~");
    EXPECT_EQ(info.pid, static_cast<std::uint32_t>(::getpid()));
    EXPECT_EQ(info.appName, self_name);

    // Another client on the bus cannot pretend to be KWin.
    auto other = dbus::session_bus();
    EXPECT_THROW(report_from(*other, dest, "forged", "1"), dbus::Error);
    EXPECT_EQ(query_active_window(probe, 120).title, "Konsole — ~");

    // A window without a pid, then no active window.
    report_from(*kwin.bus, dest, "Desktop", "0");
    ASSERT_TRUE(eventually([&] { return query_active_window(probe, 120).title == "Desktop"; },
                           std::chrono::seconds(10)));
    EXPECT_EQ(query_active_window(probe, 120).pid, 0u);
    report_from(*kwin.bus, dest, "", "");
    ASSERT_TRUE(eventually([&] { return !query_active_window(probe, 120).hasData; },
                           std::chrono::seconds(10)));
}

TEST(KWinBackend, UnloadsItsScriptWhenDone) {
    FakeKWin kwin;
    std::string path;
    {
        KWinForegroundProbe probe(nullptr);
        query_active_window(probe, 120);
        ASSERT_TRUE(eventually([&] { return kwin.ran.load(); }, std::chrono::seconds(10)));
        path = kwin.script_path;
        EXPECT_EQ(::access(path.c_str(), F_OK), 0);
    }
    // One unload before loading (a script left by an earlier run), one at the end.
    EXPECT_EQ(kwin.unloads.load(), 2);
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
}

// Owns org.gnome.Shell (with the extension's object when `with_extension`) and Mutter's idle
// monitor, answering with what the test sets.
struct FakeGnome {
    explicit FakeGnome(bool with_extension) {
        dbus::request_name(*bus, kMutterIdleBusName);
        if (with_extension)
            focus = dbus::export_object(
                *bus, kGnomeFocusPath, kGnomeFocusInterface, dbus::Members().method("Get", [this] {
                    std::lock_guard lock(mu);
                    return std::tuple<bool, std::string, std::uint32_t>{has, title, pid};
                }));
        idle = dbus::export_object(
            *bus, kMutterIdlePath, kMutterIdleInterface,
            dbus::Members().method("GetIdletime", [this] { return idle_ms.load(); }));
        bus->enterEventLoopAsync();
    }
    std::unique_ptr<dbus::Connection> bus = dbus::session_bus(kGnomeShellBusName);
    std::unique_ptr<dbus::Object> focus;
    std::unique_ptr<dbus::Object> idle;
    std::mutex mu;
    bool has = false;
    std::string title;
    std::uint32_t pid = 0;
    std::atomic<std::uint64_t> idle_ms{0};
};

TEST(GnomeBackend, TheExtensionsWindowAndMuttersIdleTime) {
    FakeGnome shell(true);
    GnomeForegroundProbe probe;
    struct Case {
        bool has;
        std::string title;
        std::uint32_t pid;
        std::uint64_t idle_ms;
        bool want_data;
        std::uint64_t want_idle;
        bool want_is_idle;
    } cases[] = {
        {true, "Files", static_cast<std::uint32_t>(::getpid()), 119'999, true, 119, false},
        {true, "Files", static_cast<std::uint32_t>(::getpid()), 120'000, true, 120, true},
        {true, "", 0, 0, false, 0, false},
        {false, "", 0, 3'000, false, 3, false},
        // Past what the 32-bit counter holds.
        {false, "", 0, std::uint64_t{1} << 40, false, 4'294'967, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title + " " + std::to_string(c.idle_ms));
        {
            std::lock_guard lock(shell.mu);
            shell.has = c.has;
            shell.title = c.title;
            shell.pid = c.pid;
        }
        shell.idle_ms = c.idle_ms;
        const auto info = query_active_window(probe, 120);
        EXPECT_EQ(info.title, c.title);
        EXPECT_EQ(info.pid, c.pid);
        EXPECT_EQ(info.hasData, c.want_data);
        EXPECT_EQ(info.idleSeconds, c.want_idle);
        EXPECT_EQ(info.isIdle, c.want_is_idle);
    }
}

TEST(GnomeBackend, WithoutTheExtensionTheIdleTimeStillCounts) {
    FakeGnome shell(false);
    shell.idle_ms = 5'000;
    GnomeForegroundProbe probe;
    for (int i = 0; i < 2; ++i) {  // and the bus stays usable after the missing object
        const auto info = query_active_window(probe, 120);
        EXPECT_FALSE(info.hasData);
        EXPECT_EQ(info.idleSeconds, 5u);
    }
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
