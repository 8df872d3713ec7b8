#pragma once
// The two things about threads the standard library does not say: a thread's name (what
// ps, top and a debugger show) and a thread with a stack of a chosen size.
#include <cstddef>
#include <functional>
#include <string_view>

#include "base/result.h"

namespace corvexa::platform {

// Names the calling thread; a name longer than the system takes (15 bytes) is cut.
void name_this_thread(std::string_view name);

// Runs `body` on a new thread named `name` with a stack of `stack_bytes` and waits for it.
// The error is "unable to create thread with <N>MiB stack: " followed by the system's
// message and "(os error N)"; `body` has not run then.
Result<void> run_on_thread_with_stack(std::string_view name, std::size_t stack_bytes,
                                      const std::function<void()>& body);

}  // namespace corvexa::platform
