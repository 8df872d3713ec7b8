// The once-a-second count and the day check.
#include "base/saturating.h"
#include "tracker/categorizer.h"
#include "tracker/category_counter.h"
#include "tracker/rollover.h"
#include "tracker/tracker_events.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

void TrackerManager::tick(shell::AppHandle& app) {
    (void)locked([&] {
        const TrackerNow now = read_now();
        TrackerState& s = store_.state;
        if (auto r = roll_over_if_new_day(s, store_.history, now, *services_.zone)) {
            // The day's first second is settled by the split; nothing else counts now.
            ticked_mark_.reset();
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
            // No mark, or one in the future (the clock was set back), counts one second; so
            // does a mark in this second when a session starts with it. A mark that an earlier
            // tick left in this second counts nothing: the tick schedule runs on the steady
            // clock, so a tick that came late across a second's boundary is followed by one on
            // time within the same second, and that second is counted by the next tick that
            // finds the mark behind it. Only so do the credited seconds stay within the
            // seconds that passed.
            std::int64_t delta = 1;
            if (s.currentSessionStartedAt) {
                const std::int64_t gap = saturating_sub(n, *s.currentSessionStartedAt);
                if (gap > static_cast<std::int64_t>(IDLE_THRESHOLD_SECS))
                    delta = 0;  // nobody watched that long: the machine slept, or we did not run
                else if (gap > 0)
                    delta = gap;
                else if (gap == 0 && ticked_mark_ == s.currentSessionStartedAt)
                    delta = 0;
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
        ticked_mark_ = n;
        // Saved at a multiple of ten only when the total moved since the last save that
        // reached the disk, so an idle user does not cause a write every second. The tick
        // does not wait for the disk: the writer lands it, and a newer save never comes
        // before it.
        if (s.accumulatedSeconds % SAVE_EVERY_SECS == 0 && writer_.needs_save(s.accumulatedSeconds))
            (void)writer_.post(store_);
        emit_tick(app, s);
        return true;
    });
}

void TrackerManager::check_midnight(shell::AppHandle& app) {
    (void)locked([&] {
        const TrackerNow now = read_now();
        if (auto r = roll_over_if_new_day(store_.state, store_.history, now, *services_.zone)) {
            ticked_mark_.reset();
            save_locked();
            emit_rollover(app, *r, store_.state);
        }
        return true;
    });
}

}  // namespace corvexa::tracker
