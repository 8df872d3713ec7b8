#include "tracker/rollover.h"

#include <algorithm>

#include "base/saturating.h"

namespace corvexa::tracker {

namespace {

// The seconds of the open segment from `mark` to `now` that count: all of them when the
// segment is positive and no longer than IDLE_THRESHOLD_SECS, else none.
std::int64_t watched_seconds(std::optional<std::int64_t> mark, std::int64_t now) {
    if (!mark) return 0;
    const std::int64_t d = saturating_sub(now, *mark);
    if (d <= 0 || d > static_cast<std::int64_t>(IDLE_THRESHOLD_SECS)) return 0;
    return d;
}

}  // namespace

bool is_new_day(std::string_view stored_date, std::string_view today) {
    return stored_date != today;
}

void upsert_history(std::vector<TrackerHistoryEntry>& history, const std::string& date,
                    std::uint64_t seconds, std::uint64_t sessions) {
    auto it = std::find_if(history.begin(), history.end(),
                           [&](const TrackerHistoryEntry& e) { return e.date == date; });
    if (it != history.end()) {
        it->seconds = seconds;
        it->sessions = sessions;
    } else {
        history.insert(history.begin(), TrackerHistoryEntry{date, seconds, sessions});
    }
    if (history.size() > HISTORY_LIMIT) history.resize(HISTORY_LIMIT);
}

void new_day_reset(TrackerState& state, const TrackerNow& now, std::uint64_t share) {
    state.date = now.today_text;
    if (state.isRunning && !state.isPaused) {
        state.currentSessionStartedAt = now.seconds;
        state.sessionCount = 1;
    } else {
        state.currentSessionStartedAt.reset();
        state.sessionCount = 0;
    }
    state.accumulatedSeconds = share;
    state.workSeconds = state.gameSeconds = state.webSeconds = state.chatSeconds = 0;
    state.currentApp.clear();
    state.currentTitle.clear();
}

std::optional<TrackerRollover> roll_over_if_new_day(TrackerState& state,
                                                    std::vector<TrackerHistoryEntry>& history,
                                                    const TrackerNow& now, const LocalZone& zone) {
    if (!is_new_day(state.date, now.today_text)) return std::nullopt;

    const LocalDay stored_day = parse_day(state.date).value_or(now.today);
    const LocalDay following = next_day(stored_day).value_or(now.today);
    const std::int64_t n = now.seconds;
    const std::int64_t b1 = resolve_local_time(zone, following, 0).value_or(n);

    std::int64_t before = 0;
    std::int64_t after = 0;
    if (state.isRunning && !state.isPaused && state.currentSessionStartedAt) {
        const std::int64_t s = *state.currentSessionStartedAt;
        // An open segment longer than the idle threshold was not watched (the machine slept,
        // or the program was not running): neither day gets any of it.
        if (watched_seconds(s, n) > 0) {
            if (saturating_sub(b1, s) <= 0) {
                after = saturating_sub(n, s);
            } else if (saturating_sub(n, b1) > 0) {
                before = saturating_sub(b1, s);
                after = saturating_sub(n, b1);
            } else {
                before = saturating_sub(n, s);
            }
            // Days skipped between the stored day and today get none of it. Only then: when
            // today began before the stored day's end (a stored date that is no date or lies
            // ahead, or a stored day's end that fell back to now), the split above already
            // gave every second to one day, and this would give some of them to both.
            const std::int64_t b2 = resolve_local_time(zone, now.today, 0).value_or(b1);
            if (b2 >= b1 && n > b2)
                after = std::max<std::int64_t>(0, saturating_sub(n, std::max(b2, s)));
        }
    }

    const std::uint64_t previous =
        before > 0 ? saturating_add(state.accumulatedSeconds, before) : state.accumulatedSeconds;
    TrackerRollover r;
    r.previousDate = state.date;
    r.previousSeconds = previous;
    r.newDate = now.today_text;
    r.formattedYesterday = format_hours_minutes(previous);
    upsert_history(history, state.date, previous, state.sessionCount);
    new_day_reset(state, now, static_cast<std::uint64_t>(after));
    // A day that the history already holds is entered again only when the clock went back to
    // it (a hardware clock kept in local time, read at boot and corrected later): the day goes
    // on from what it recorded, so that closing it again never writes a smaller total over its
    // entry. The recorded seconds, like a carried-over share, credit no category.
    auto recorded = std::find_if(history.begin(), history.end(), [&](const TrackerHistoryEntry& e) {
        return e.date == state.date;
    });
    if (recorded != history.end()) {
        state.accumulatedSeconds = saturating_add(recorded->seconds, state.accumulatedSeconds);
        state.sessionCount = saturating_add(recorded->sessions, state.sessionCount);
    }
    return r;
}

}  // namespace corvexa::tracker
