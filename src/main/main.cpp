// The program's entry: prepares the web view's environment, then hands over to the core.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/run.h"
#include "main/browser_flags.h"
#include "platform/linux/linux_desktop.h"

namespace {

[[noreturn]] void fatal_env(const char* name, const std::string& value) {
    std::fprintf(stderr, "corvexa: fatal error on the main thread: cannot set %s to \"%s\": %s\n",
                 name, value.c_str(), std::strerror(errno));
    _exit(101);
}

void entry_point() {
    if (auto failed = corvexa::set_web_view_environment(geteuid() == 0))
        fatal_env(failed->name, failed->value);
    corvexa::run(corvexa::platform::linux_desktop::linux_desktop());
}

}  // namespace

int main(int argc, char** argv) {
    // The tests' mode: the command table, without a display or a window.
    if (argc == 2 && std::strcmp(argv[1], "--command-table") == 0)
        return corvexa::print_command_table();
    const char* display = std::getenv("DISPLAY");
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    if ((!display || !*display) && (!platform || !*platform)) {
        std::fprintf(stderr,
                     "corvexa: no X display (DISPLAY is not set).\n"
                     "Start it from an X11 desktop session, or without one under a virtual "
                     "display:\n  xvfb-run -a ./build/corvexa\n");
        return 1;
    }
    entry_point();
}
