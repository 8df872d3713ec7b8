#include "platform/linux/xdg/launcher_linux.h"

#include <unistd.h>

#include <cerrno>

#include "base/os_error.h"
#include "platform/linux/spawn.h"

namespace corvexa::platform::linux_desktop {

std::vector<std::string> launcher_command(const std::string& path) {
    std::string arg = path.starts_with('-') ? "./" + path : path;
    // Only a local desktop entry file is launched; a web address that happens to end in
    // ".desktop" is opened like any other address.
    bool entry_file = path.ends_with(".desktop") && path.find("://") == std::string::npos;
    if (entry_file) return {"gio", "launch", std::move(arg)};
    return {"xdg-open", std::move(arg)};
}

Result<void> DesktopLauncher::open(const std::string& path) {
    if (path.find('\0') != std::string::npos) return make_error(os_error_text(EINVAL));
    return spawn_detached(launcher_command(path), child_environment(environ));
}

}  // namespace corvexa::platform::linux_desktop
