#pragma once
// The foreground-window probe on KDE Plasma: KWin runs a small script of ours (loaded through
// its scripting interface on the session bus) that reports the active window's caption and
// pid to this program over the bus whenever either changes; the idle time comes from the
// compositor's idle protocol.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/linux/dbus.h"
#include "platform/linux/linux_foreground_probe.h"

namespace corvexa::platform::linux_desktop {

inline constexpr const char* kKWinBusName = "org.kde.KWin";
// Where the script reports to, on this program's own connection.
inline constexpr const char* kKWinReportPath = "/com/brindlecove/Corvexa/ActiveWindow";
inline constexpr const char* kKWinReportInterface = "com.brindlecove.Corvexa.ActiveWindow";
inline constexpr const char* kKWinScriptName = "corvexa-active-window";

// The script's text with `destination` (a unique bus name such as ":1.42") as the receiver;
// empty when `destination` is not one.
std::string kwin_script_text(std::string_view destination);

class KWinForegroundProbe : public WaylandForegroundProbe {
  public:
    explicit KWinForegroundProbe(std::shared_ptr<WaylandIdleClock> idle);
    ~KWinForegroundProbe() override;

    std::optional<WindowRef> foreground_window() override;
    void window_title(WindowRef window, std::string& out) override;
    std::uint32_t window_pid(WindowRef window) override;
    // Removes the script file from the runtime folder.
    void on_quit() override;

  private:
    void start();
    void load_script();
    void on_report(const std::string& caption, const std::string& pid);

    std::once_flag once_;
    std::unique_ptr<dbus::Connection> bus_;
    std::unique_ptr<dbus::Object> object_;
    std::string kwin_owner_;
    std::string script_path_;
    bool loaded_ = false;

    std::mutex mu_;
    // The last report; `serial` names it as the window the title and pid questions are about.
    struct Report {
        std::uint32_t serial = 0;
        bool has_window = false;
        std::string caption;
        std::uint32_t pid = 0;
    } report_;
};

}  // namespace corvexa::platform::linux_desktop
