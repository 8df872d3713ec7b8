#pragma once
// The foreground-window probe on GNOME Shell. The shell lets no other program read the
// focused window, so our extension (installed with the program, enabled by the user) answers
// on the shell's own bus connection; the idle time is Mutter's idle monitor. Without the
// extension no window is reported, and the idle time still is.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/linux/dbus.h"
#include "platform/linux/linux_foreground_probe.h"

namespace corvexa::platform::linux_desktop {

inline constexpr const char* kGnomeShellBusName = "org.gnome.Shell";
inline constexpr const char* kGnomeFocusPath = "/com/brindlecove/Corvexa/FocusedWindow";
inline constexpr const char* kGnomeFocusInterface = "com.brindlecove.Corvexa.FocusedWindow";
inline constexpr const char* kMutterIdleBusName = "org.gnome.Mutter.IdleMonitor";
inline constexpr const char* kMutterIdlePath = "/org/gnome/Mutter/IdleMonitor/Core";
inline constexpr const char* kMutterIdleInterface = "org.gnome.Mutter.IdleMonitor";

class GnomeForegroundProbe : public LinuxForegroundProbe {
  public:
    std::optional<InputTicks> input_ticks() override;
    std::optional<WindowRef> foreground_window() override;
    void window_title(WindowRef window, std::string& out) override;
    std::uint32_t window_pid(WindowRef window) override;

  private:
    // The connection, opened when needed; null when there is no session bus.
    dbus::Connection* bus();
    // One question on the bus, with mu_ held: `call` gives the answer; none without a bus or
    // when the call fails.
    template <class T, class Call>
    std::optional<T> ask(Call&& call);

    std::mutex mu_;
    std::unique_ptr<dbus::Connection> bus_;
    struct Window {
        std::uint32_t serial = 0;
        std::string title;
        std::uint32_t pid = 0;
    } last_;
};

}  // namespace corvexa::platform::linux_desktop
