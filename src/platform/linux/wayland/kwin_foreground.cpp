#include "platform/linux/wayland/kwin_foreground.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>

#include "base/log.h"
#include "kwin_script.h"

namespace corvexa::platform::linux_desktop {

namespace {

constexpr auto kCallTimeout = std::chrono::milliseconds(2000);
constexpr const char* kScriptingPath = "/Scripting";
constexpr const char* kScriptingInterface = "org.kde.kwin.Scripting";
constexpr const char* kScriptInterface = "org.kde.kwin.Script";

// ":" then dot-separated decimal numbers: nothing in it can end the script's string.
bool is_unique_name(std::string_view s) {
    if (s.size() < 2 || s[0] != ':') return false;
    for (char c : s.substr(1))
        if (!(c == '.' || (c >= '0' && c <= '9'))) return false;
    return true;
}

std::uint32_t parse_pid(std::string_view s) {
    if (s.empty() || s.size() > 10) return 0;
    std::uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return 0;
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return v <= 0xFFFFFFFFu ? static_cast<std::uint32_t>(v) : 0;
}

bool write_private_file(const std::string& path, const std::string& text) {
    // A link planted in our place is not followed; the file is ours alone.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            ::close(fd);
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return ::close(fd) == 0;
}

// Asks KWin to unload our script; KWin answers whether one of that name was loaded.
void unload_script(dbus::Proxy& scripting) {
    bool unloaded = false;
    scripting.callMethod("unloadScript")
        .onInterface(kScriptingInterface)
        .withTimeout(kCallTimeout)
        .withArguments(std::string(kKWinScriptName))
        .storeResultsTo(unloaded);
}

}  // namespace

std::string kwin_script_text(std::string_view destination) {
    if (!is_unique_name(destination)) return {};
    std::string text = kKWinScriptTemplate;
    const std::string_view marker = "@DESTINATION@";
    if (auto at = text.find(marker); at != std::string::npos)
        text.replace(at, marker.size(), destination);
    return text;
}

KWinForegroundProbe::KWinForegroundProbe(std::shared_ptr<WaylandIdleClock> idle)
    : WaylandForegroundProbe(std::move(idle)) {}

KWinForegroundProbe::~KWinForegroundProbe() {
    if (!bus_) return;
    try {
        bus_->leaveEventLoop();
        if (loaded_) {
            auto scripting = dbus::proxy(*bus_, kKWinBusName, kScriptingPath);
            unload_script(*scripting);
        }
    } catch (const std::exception&) {
        // KWin is gone already; so is the script.
    }
    if (!script_path_.empty()) ::unlink(script_path_.c_str());
}

void KWinForegroundProbe::on_quit() {
    // KWin has read the file once the script runs; the runtime folder keeps nothing of ours.
    std::lock_guard lock(mu_);
    if (!script_path_.empty()) ::unlink(script_path_.c_str());
}

void KWinForegroundProbe::start() {
    auto log = logger("brindlecove_lib::desktop");
    try {
        bus_ = dbus::session_bus();
        object_ = dbus::export_object(
            *bus_, kKWinReportPath, kKWinReportInterface,
            dbus::Members().method("Report",
                                   [this](const std::string& caption, const std::string& pid) {
                                       on_report(caption, pid);
                                   }));
        auto driver = dbus::proxy(*bus_, "org.freedesktop.DBus", "/org/freedesktop/DBus");
        driver->callMethod("GetNameOwner")
            .onInterface("org.freedesktop.DBus")
            .withTimeout(kCallTimeout)
            .withArguments(std::string(kKWinBusName))
            .storeResultsTo(kwin_owner_);
        load_script();
        bus_->enterEventLoopAsync();
    } catch (const dbus::Error& e) {
        log->warn("KWin script not loaded: {}: {}", std::string(e.getName()), e.getMessage());
    } catch (const std::exception& e) {
        log->warn("KWin script not loaded: {}", e.what());
    }
}

void KWinForegroundProbe::load_script() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::string text = kwin_script_text(bus_->getUniqueName());
    if (!runtime || runtime[0] != '/' || text.empty())
        throw std::runtime_error("no private folder for the script");
    const std::string path = std::string(runtime) + "/" + kKWinScriptName + ".js";
    {
        std::lock_guard lock(mu_);
        script_path_ = path;
    }
    if (!write_private_file(path, text)) throw std::runtime_error("cannot write " + path);

    auto scripting = dbus::proxy(*bus_, kKWinBusName, kScriptingPath);
    // A script of an earlier run that ended without unloading it would report to a name
    // that is gone; one of that name is unloaded first.
    unload_script(*scripting);
    std::int32_t id = -1;
    scripting->callMethod("loadScript")
        .onInterface(kScriptingInterface)
        .withTimeout(kCallTimeout)
        .withArguments(script_path_, std::string(kKWinScriptName))
        .storeResultsTo(id);
    if (id < 0) throw std::runtime_error("KWin refused the script");
    loaded_ = true;
    // Newer KWin puts the script under /Scripting/Script<id>, older under /<id>.
    const std::string paths[] = {"/Scripting/Script" + std::to_string(id),
                                 "/" + std::to_string(id)};
    for (std::size_t i = 0; i < 2; ++i) {
        try {
            auto script = dbus::proxy(*bus_, kKWinBusName, paths[i]);
            script->callMethod("run").onInterface(kScriptInterface).withTimeout(kCallTimeout);
            return;
        } catch (const dbus::Error&) {
            if (i == 1) throw;
        }
    }
}

void KWinForegroundProbe::on_report(const std::string& caption, const std::string& pid) {
    // Anyone on the bus can call us; only KWin's reports count.
    const std::string sender = dbus::current_sender(*object_);
    if (sender.empty() || kwin_owner_.empty() || sender != kwin_owner_)
        throw dbus::error("org.freedesktop.DBus.Error.AccessDenied", "not KWin");
    std::lock_guard lock(mu_);
    ++report_.serial;
    if (report_.serial == 0) report_.serial = 1;
    // An empty pid is KWin saying no window is active.
    report_.has_window = !pid.empty();
    report_.caption = caption;
    report_.pid = parse_pid(pid);
}

std::optional<WindowRef> KWinForegroundProbe::foreground_window() {
    std::call_once(once_, [this] { start(); });
    std::lock_guard lock(mu_);
    if (!report_.has_window) return std::nullopt;
    return report_.serial;
}

void KWinForegroundProbe::window_title(WindowRef window, std::string& out) {
    std::lock_guard lock(mu_);
    if (report_.has_window && report_.serial == window)
        append_window_title(out, report_.caption, TitleEncoding::Utf8);
}

std::uint32_t KWinForegroundProbe::window_pid(WindowRef window) {
    std::lock_guard lock(mu_);
    return report_.has_window && report_.serial == window ? report_.pid : 0;
}

}  // namespace corvexa::platform::linux_desktop
