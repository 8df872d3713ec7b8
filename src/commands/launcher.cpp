/*
 * Opens a trimmed path with the desktop's opener, answering false for a blank path and prefixing
 * the opener's error text on failure.
 */
#include "commands/launcher.h"

#include "base/text.h"
#include "platform/launcher.h"

namespace corvexa {

Result<bool> launch_item(std::string_view path) {
    std::string trimmed = trim_white_space(path);
    if (trimmed.empty()) return false;
    if (auto started = platform::open_path(trimmed); !started)
        return make_error("Failed to spawn launcher: " + started.error());
    return true;
}

}  // namespace corvexa
