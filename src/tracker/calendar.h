#pragma once
// Local calendar days as the tracker counts them: days since local 1970-01-01, written
// "%Y-%m-%d", within the years the calendar library can represent.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tracker/local_zone.h"

namespace corvexa::tracker {

using LocalDay = std::int64_t;

// "%Y-%m-%d": a four-digit year (with a sign outside 0 to 9999), two-digit month and day.
std::string format_day(LocalDay day);

// The day a "%Y-%m-%d" text names, or none when it is not a date of the calendar.
std::optional<LocalDay> parse_day(std::string_view text);

// The day after, or none when the calendar ends there.
std::optional<LocalDay> next_day(LocalDay day);

// The instant (Unix seconds) of `day` at `hour`:00:00 local time: the only one, or the
// earlier of two; none when the clocks skip that time or the calendar cannot represent it.
std::optional<std::int64_t> resolve_local_time(const LocalZone& zone, LocalDay day, int hour);

// One reading of the clock, in the two views every tracker operation uses.
struct TrackerNow {
    std::chrono::system_clock::time_point instant;
    std::int64_t seconds = 0;  // whole seconds since the Unix epoch, fractions dropped
    LocalDay today = 0;
    std::string today_text;
};

TrackerNow tracker_now(std::chrono::system_clock::time_point instant, const LocalZone& zone);

}  // namespace corvexa::tracker
