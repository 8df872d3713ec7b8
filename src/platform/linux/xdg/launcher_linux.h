#pragma once
// Opening paths with the desktop's own openers: `gio launch` for a local desktop entry file,
// `xdg-open` for everything else (a web address, a document, a folder).
#include <string>
#include <vector>

#include "platform/launcher.h"

namespace corvexa::platform::linux_desktop {

// The opener's command line for `path`. A path that begins with "-" is passed as "./" + path,
// so that the opener cannot read it as an option.
std::vector<std::string> launcher_command(const std::string& path);

class DesktopLauncher final : public Launcher {
  public:
    // A path holding a NUL cannot be passed on and is refused.
    Result<void> open(const std::string& path) override;
};

}  // namespace corvexa::platform::linux_desktop
