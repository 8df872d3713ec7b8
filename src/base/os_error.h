#pragma once
#include <string>

namespace corvexa {

// The system's message for an errno value followed by " (os error N)", the form every
// file-system and process-start failure is reported in.
std::string os_error_text(int err);

// Same for the current errno.
std::string last_os_error_text();

}  // namespace corvexa
