#include "tracker/tracker_workers.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <thread>

#include "platform/quit_signals.h"
#include "runtime/interval.h"
#include "runtime/runtime.h"
#include "tracker/midnight.h"
#include "tracker/power_listener.h"

namespace corvexa::tracker {

namespace {

[[noreturn]] void fatal_spawn(const std::exception& e) {
    std::fprintf(stderr, "corvexa: fatal error on the main thread: failed to spawn thread: %s\n",
                 e.what());
    std::fflush(stderr);
    std::_Exit(101);
}

}  // namespace

void tracker_tick_task(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker) {
    // The first tick is due at once: it settles the loaded store's date and, when the store
    // says it was counting, the time since its mark. A tick that comes late (a stalled
    // process) runs once and the missed ones are skipped: the late tick already counts the
    // whole gap since the mark, and each skipped one would count a second more.
    runtime::Interval interval(std::chrono::seconds(1));
    for (;;) {
        interval.tick();
        tracker->tick(*app);
    }
}

void tracker_midnight_task(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker) {
    for (;;) {
        std::chrono::nanoseconds wait = MIDNIGHT_FALLBACK_SECS;
        try {
            tracker->zone().refresh();
            wait = duration_until_next_midnight(tracker->clock().now(), tracker->zone());
        } catch (...) {
        }
        // The sleep runs on the monotonic clock: a change of the wall clock does not move it,
        // and the tick, the resume listener and the focus check catch what it misses. A new
        // zone ends it early: the day may have ended in it already, and its midnight is
        // another one.
        tracker->zone().wait_for_change(wait + MIDNIGHT_GRACE_MS);
        tracker->check_midnight(*app);
    }
}

void start_tracker_workers(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> tracker) {
    app->on_exit([tracker] { tracker->save_now(); });
    try {
        auto& rt = runtime::Runtime::global();
        rt.spawn_thread("tracker-midnight",
                        [app, tracker] { tracker_midnight_task(app, tracker); });
        rt.spawn_thread("tracker-tick", [app, tracker] { tracker_tick_task(app, tracker); });
        std::thread(power_listener_thread, app, tracker).detach();
    } catch (const std::system_error& e) {
        fatal_spawn(e);
    }
    // The session's SIGTERM (and SIGINT, SIGHUP) quits like the tray's "quit": the quit hooks
    // run, the tracker's save among them.
    platform::watch_quit_signals([app](int) { app->exit(0); });
}

}  // namespace corvexa::tracker
