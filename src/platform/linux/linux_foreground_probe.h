#pragma once
// What the foreground probes of every Linux desktop share. Whichever desktop names the
// window, its owner is named from /proc; each probe keeps a connection of its own, so none
// is copied. A probe on a Wayland compositor takes the idle time from the compositor's idle
// protocol.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foreground_window.h"
#include "platform/linux/wayland/wayland_idle.h"

namespace corvexa::platform::linux_desktop {

class LinuxForegroundProbe : public ForegroundProbe {
  public:
    LinuxForegroundProbe() = default;
    LinuxForegroundProbe(const LinuxForegroundProbe&) = delete;
    LinuxForegroundProbe& operator=(const LinuxForegroundProbe&) = delete;

    std::optional<std::string> process_image_name(std::uint32_t pid) final;
};

class WaylandForegroundProbe : public LinuxForegroundProbe {
  public:
    // `idle` may be null: no idle time then.
    explicit WaylandForegroundProbe(std::shared_ptr<WaylandIdleClock> idle)
        : idle_(std::move(idle)) {}

    std::optional<InputTicks> input_ticks() final;

  private:
    const std::shared_ptr<WaylandIdleClock> idle_;
};

}  // namespace corvexa::platform::linux_desktop
