#pragma once
// The foreground-window probe on sway (and compositors that speak its IPC): the focused node
// of the layout tree from the IPC socket, its name as the title and its pid; the idle time
// from the compositor's idle protocol.
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/linux_foreground_probe.h"

namespace corvexa::platform::linux_desktop {

// The focused window of a layout tree as get_tree gives it; none when the focus is on a
// workspace or output (no window), when nothing is focused, or when the text is no tree.
struct SwayWindow {
    std::int64_t id = 0;
    std::string name;  // raw bytes of the node's name; empty when null
    std::uint32_t pid = 0;
};
std::optional<SwayWindow> focused_sway_window(std::string_view tree_json);

class SwayForegroundProbe : public WaylandForegroundProbe {
  public:
    SwayForegroundProbe(std::string socket_path, std::shared_ptr<WaylandIdleClock> idle);
    ~SwayForegroundProbe() override;

    std::optional<WindowRef> foreground_window() override;
    void window_title(WindowRef window, std::string& out) override;
    std::uint32_t window_pid(WindowRef window) override;

  private:
    // One request and its reply on the socket; false when the socket is gone (closed then,
    // and opened again on the next request).
    bool request(std::uint32_t type, std::string& reply);

    const std::string socket_path_;
    std::mutex mu_;
    int fd_ = -1;
    // The windows foreground_window named last, newest first, which the title and pid
    // questions are about; a few, so that two threads asking at once each find theirs.
    std::vector<SwayWindow> recent_;
    const SwayWindow* recent(WindowRef window) const;
};

}  // namespace corvexa::platform::linux_desktop
