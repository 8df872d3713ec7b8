#pragma once

#include "platform/desktop.h"

namespace corvexa {

// Sets up everything on `desktop`'s ports and runs the event loop; returns only through the
// process's exit.
[[noreturn]] void run(platform::Desktop desktop);

}  // namespace corvexa
