#pragma once
// `launch_item`: opens a site, a shortcut, a file or a folder with the desktop's opener.
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvexa {

// The text without the characters of the Unicode White_Space property at either end (blank,
// tab, line breaks, no-break space and the other Unicode spaces). Inner characters stay.
std::string trim_unicode_white_space(std::string_view text);

// False for a path that is empty once trimmed (nothing is started); true once the opener was
// started with the trimmed path, which is not waited for; "Failed to spawn launcher: {e}" when
// it could not be started.
Result<bool> launch_item(std::string_view path);

}  // namespace corvexa
