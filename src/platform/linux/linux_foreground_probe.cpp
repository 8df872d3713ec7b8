#include "platform/linux/linux_foreground_probe.h"

#include "platform/linux/proc_image_name.h"

namespace corvexa::platform::linux_desktop {

std::optional<std::string> LinuxForegroundProbe::process_image_name(std::uint32_t pid) {
    return platform::process_image_name(pid);
}

std::optional<InputTicks> WaylandForegroundProbe::input_ticks() {
    return idle_ ? idle_->input_ticks() : std::nullopt;
}

}  // namespace corvexa::platform::linux_desktop
