// The once-a-second count and the day check.
#include "tracker/categorizer.h"
#include "tracker/category_counter.h"
#include "tracker/rollover.h"
#include "base/saturating.h"
#include "tracker/tracker_events.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

void TrackerManager::tick(shell::AppHandle& app) {
    (void)locked([&] {
        const TrackerNow now = read_now();
        TrackerState& s = store_.state;
        if (auto r = roll_over_if_new_day(s, store_.history, now, *services_.zone)) {
            // The day's first second is settled by the split; nothing else counts now.
            save_locked();
            emit_rollover(app, *r, s);
            return true;
        }
        if (!s.isRunning || s.isPaused) return true;

        const auto snap = platform::query_active_window(*services_.foreground, IDLE_THRESHOLD_SECS);
        const std::int64_t n = now.seconds;
        if (snap.isIdle) {
            // The idle time is skipped: the next counted tick measures from here.
            s.currentSessionStartedAt = n;
        } else {
            std::int64_t delta = 1;  // no mark, a mark in this second or in the future
            if (s.currentSessionStartedAt) {
                const std::int64_t gap = saturating_sub(n, *s.currentSessionStartedAt);
                if (gap > static_cast<std::int64_t>(IDLE_THRESHOLD_SECS))
                    delta = 0;  // nobody watched that long: the machine slept, or we did not run
                else if (gap > 0)
                    delta = gap;
            }
            s.currentSessionStartedAt = n;
            if (delta > 0) {
                s.accumulatedSeconds = saturating_add(s.accumulatedSeconds, delta);
                std::uint64_t& counter =
                    category_counter(s, categorize_app(snap.appName, snap.title));
                counter = saturating_add(counter, delta);
                if (!snap.appName.empty()) s.currentApp = snap.appName;
                if (!snap.title.empty()) s.currentTitle = snap.title;
            }
        }
        // Saved at a multiple of ten only when the total moved since the last save that
        // reached the disk, so an idle user does not cause a write every second. The tick
        // does not wait for the disk: the writer lands it, and a newer save never comes
        // before it.
        if (s.accumulatedSeconds % SAVE_EVERY_SECS == 0 &&
            writer_.needs_save(s.accumulatedSeconds))
            (void)writer_.post(store_);
        emit_tick(app, s);
        return true;
    });
}

void TrackerManager::check_midnight(shell::AppHandle& app) {
    (void)locked([&] {
        const TrackerNow now = read_now();
        if (auto r = roll_over_if_new_day(store_.state, store_.history, now, *services_.zone)) {
            save_locked();
            emit_rollover(app, *r, store_.state);
        }
        return true;
    });
}

}  // namespace corvexa::tracker
