#pragma once
// `launch_item`: opens a site, a shortcut, a file or a folder with the desktop's opener.
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvexa {

// False for a path that is empty once trimmed of Unicode white space (nothing is started); true
// once the opener was started with the trimmed path, which is not waited for; "Failed to spawn
// launcher: {e}" when it could not be started.
Result<bool> launch_item(std::string_view path);

}  // namespace corvexa
