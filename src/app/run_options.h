#pragma once
// What a test build of the program may change about start-up.
#include <functional>

#include "context/app_context.h"
#include "platform/desktop.h"

namespace corvexa {

using ContextFactory = std::function<context::AppContext()>;

struct RunOptions {
    ContextFactory context_factory;     // empty: the real one
    bool register_state_twice = false;  // proves the registry's refusal
};

ContextFactory default_context_factory();

[[noreturn]] void run_with(platform::Desktop desktop, RunOptions options);

}  // namespace corvexa
