/*
 * Computes the wait until tomorrow's local start of day by resolving that wall-clock time through
 * the zone and subtracting the current instant.
 */
#include "tracker/midnight.h"

#include "base/saturating.h"
#include "tracker/calendar.h"

namespace corvexa::tracker {

std::chrono::nanoseconds duration_until_next_midnight(std::chrono::system_clock::time_point now,
                                                      const LocalZone& zone) {
    using namespace std::chrono;
    const TrackerNow today = tracker_now(now, zone);
    // When today is the calendar's last day, tomorrow falls back to today, whose midnight lies
    // behind, and that leads to the fallback below.
    const LocalDay tomorrow = next_day(today.today).value_or(today.today);
    std::optional<std::int64_t> target = resolve_local_time(zone, tomorrow, 0);
    if (!target) target = resolve_local_time(zone, tomorrow, 1);
    if (!target) return hours(24);
    // In whole seconds first: a target far from now must not overflow the nanoseconds.
    const nanoseconds fraction = now - time_point_cast<seconds>(floor<seconds>(now));
    const std::int64_t whole = saturating_sub(*target, today.seconds);
    // The largest whole-second count whose nanoseconds still fit in int64, about 9.2 billion
    // seconds.
    constexpr std::int64_t kLongest = nanoseconds::max().count() / 1'000'000'000 - 1;
    if (whole > kLongest) return nanoseconds::max();
    const nanoseconds d = seconds(whole) - fraction;
    if (d < nanoseconds::zero()) return MIDNIGHT_FALLBACK_SECS;
    return d;
}

}  // namespace corvexa::tracker
