#pragma once
// The desktop session ends a program with SIGTERM (or SIGHUP when its terminal goes, SIGINT
// from a terminal's Ctrl+C). These are turned into an orderly quit on a thread of their own,
// so that the quit hooks (the tracker's last save among them) run before the process ends.
#include <functional>

namespace corvexa::platform {

// Installs the handlers once per process; `on_signal` then runs on the watcher thread with
// the signal number, for the first such signal. Later calls change nothing.
void watch_quit_signals(std::function<void(int)> on_signal);

}  // namespace corvexa::platform
