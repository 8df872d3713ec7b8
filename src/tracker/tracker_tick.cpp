// The once-a-second count, the one count of time that every crediting goes through, and the
// day check.
#include <algorithm>

#include "base/saturating.h"
#include "tracker/categorizer.h"
#include "tracker/category_counter.h"
#include "tracker/rollover.h"
#include "tracker/tracker_events.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {

namespace {
using std::chrono::seconds;
using std::chrono::system_clock;

system_clock::time_point second_start(std::int64_t unix_seconds) {
    return system_clock::time_point(seconds(unix_seconds));
}
}  // namespace

std::int64_t TrackerManager::count_to(const TrackerNow& now, bool by_tick) {
    TrackerState& s = store_.state;
    const std::int64_t n = now.seconds;
    const auto mark = s.currentSessionStartedAt;
    std::int64_t counted = 0;
    if (!mark || *mark > n) {
        // No mark, or one ahead of the clock (it was set back): a tick counts one second.
        counted = by_tick ? 1 : 0;
    } else if (saturating_sub(n, *mark) > static_cast<std::int64_t>(IDLE_THRESHOLD_SECS)) {
        // Longer ago than the idle threshold was not watched (the machine slept, or we did
        // not run): that stretch counts nothing.
    } else {
        // The time since the last reading, measured from the instant the mark stands for,
        // plus what the counts before left over. Whole seconds are credited and the rest is
        // carried, so that short stretches between pauses add up to the time they took
        // instead of each being rounded to the seconds it touched.
        const auto from =
            count_.since && std::chrono::floor<seconds>(*count_.since) == second_start(*mark)
                ? *count_.since
                : second_start(*mark);
        const auto open =
            count_.carry + std::max(system_clock::duration::zero(), now.instant - from);
        counted =
            open < system_clock::duration::zero() ? 0 : std::chrono::floor<seconds>(open).count();
        count_.carry = open - seconds(counted);
        // A start's first tick in the start's own second counts that second at once, when
        // no count has credited it and no grant is still owed; the grant is an advance, which
        // the next counted second pays back, so the total never runs more than that one
        // second ahead of the time counted.
        const bool credited = count_.credited && *count_.credited >= n;
        if (by_tick && counted == 0 && count_.grant == n && !credited &&
            count_.carry >= system_clock::duration::zero()) {
            counted = 1;
            count_.carry -= seconds(1);
        }
    }
    if (by_tick) count_.grant.reset();
    if (counted > 0) count_.credited = n;
    count_.since = now.instant;
    s.currentSessionStartedAt = n;
    return counted;
}

void TrackerManager::credit(std::int64_t seconds_counted, AppCategory category) {
    TrackerState& s = store_.state;
    s.accumulatedSeconds = saturating_add(s.accumulatedSeconds, seconds_counted);
    std::uint64_t& counter = category_counter(s, category);
    counter = saturating_add(counter, seconds_counted);
}

void TrackerManager::count_from(system_clock::time_point from) {
    count_.since = from;
    count_.carry = {};
    count_.grant.reset();
    if (store_.state.currentSessionStartedAt)
        count_.credited = std::chrono::floor<seconds>(from).time_since_epoch().count();
}

std::optional<TrackerRollover> TrackerManager::roll_over_locked(const TrackerNow& now) {
    auto r = roll_over_if_new_day(store_.state, store_.history, now, *services_.zone);
    if (r) count_from(second_start(now.seconds));
    return r;
}

void TrackerManager::tick(shell::AppHandle& app) {
    (void)locked([&] {
        const TrackerNow now = read_now();
        TrackerState& s = store_.state;
        if (auto r = roll_over_locked(now)) {
            // The day's first second is settled by the split; nothing else counts now.
            save_locked();
            emit_rollover(app, *r, s);
            return true;
        }
        if (!s.isRunning || s.isPaused) return true;

        const auto snap = platform::query_active_window(*services_.foreground, IDLE_THRESHOLD_SECS);
        if (snap.isIdle) {
            // The idle time is skipped: the next counted tick measures from here.
            s.currentSessionStartedAt = now.seconds;
            count_.since = now.instant;
        } else if (const std::int64_t counted = count_to(now, true); counted > 0) {
            credit(counted, categorize_app(snap.appName, snap.title));
            if (!snap.appName.empty()) s.currentApp = snap.appName;
            if (!snap.title.empty()) s.currentTitle = snap.title;
        }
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
        if (auto r = roll_over_locked(now)) {
            save_locked();
            emit_rollover(app, *r, store_.state);
        }
        return true;
    });
}

}  // namespace corvexa::tracker
