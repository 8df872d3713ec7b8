#pragma once
// How long until the next local midnight, for the task that checks the day just after it.
#include <chrono>

#include "tracker/local_zone.h"

namespace corvexa::tracker {

inline constexpr std::chrono::milliseconds MIDNIGHT_GRACE_MS{50};
inline constexpr std::chrono::seconds MIDNIGHT_FALLBACK_SECS{60};

// Until tomorrow's 00:00:00 local time (the earlier one when it occurs twice); when the
// clocks skip it, until 01:00:00; when they skip that too, 24 hours. A target in the past
// (the calendar ends tomorrow) gives MIDNIGHT_FALLBACK_SECS.
std::chrono::nanoseconds duration_until_next_midnight(std::chrono::system_clock::time_point now,
                                                      const LocalZone& zone);

}  // namespace corvexa::tracker
