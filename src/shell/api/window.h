#pragma once
// What native code may do to a window. Every operation may be called from any thread; the
// shell carries it out on its UI thread, in the order issued.
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/api/geometry.h"

namespace corvexa::shell {

class Window {
  public:
    virtual ~Window() = default;

    virtual std::string label() const = 0;
    virtual Result<void> set_size(PhysicalSize size) = 0;
    virtual Result<void> set_position(PhysicalPosition pos) = 0;
    virtual Result<void> show() = 0;
    virtual Result<void> hide() = 0;
    virtual Result<void> unminimize() = 0;
    virtual Result<void> set_focus() = 0;
    virtual Result<bool> is_visible() = 0;
    virtual Result<std::optional<Monitor>> current_monitor() = 0;
};

}  // namespace corvexa::shell
