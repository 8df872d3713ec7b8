// A test build of the program whose start-up fails on purpose at one named step.
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "app/run_options.h"
#include "platform/linux/linux_desktop.h"

int main(int argc, char** argv) {
    corvexa::RunOptions opts;
    if (argc > 1 && std::strcmp(argv[1], "context") == 0) {
        opts.context_factory = []() -> corvexa::context::AppContext {
            throw std::runtime_error("the context builder failed on purpose");
        };
    } else if (argc > 1 && std::strcmp(argv[1], "state") == 0) {
        opts.register_state_twice = true;
    } else {
        std::fprintf(stderr, "usage: corvexa_startup_fault context|state\n");
        return 2;
    }
    corvexa::run_with(corvexa::platform::linux_desktop::linux_desktop(), std::move(opts));
}
