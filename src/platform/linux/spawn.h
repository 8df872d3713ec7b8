#pragma once
// Starting a program as a process of its own that nobody waits for.
#include <string>
#include <vector>

#include "base/result.h"

namespace corvexa::platform::linux_desktop {

// `env` without the variables that only configure this program's own web view
// (QTWEBENGINE_*, WEBVIEW2_*): a browser started from here must not inherit them.
std::vector<std::string> child_environment(const char* const* env);

// Starts argv[0] (looked up on PATH, never through a shell) with `argv` and `env`: standard
// handles inherited, every other descriptor closed, default signal handling and an empty
// signal mask. Returns once the program runs; the child is reaped when it ends, so it never
// lingers as a zombie. The error is the start failure as "<message> (os error N)".
Result<void> spawn_detached(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env);

}  // namespace corvexa::platform::linux_desktop
