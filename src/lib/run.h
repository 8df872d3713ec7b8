#pragma once

namespace corvexa {

// Sets up everything and runs the event loop; returns only through the process's exit.
[[noreturn]] void run();

}  // namespace corvexa
