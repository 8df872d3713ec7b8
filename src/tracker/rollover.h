#pragma once
// The day's end: the detection of a new local day, the split of the open segment at the old
// day's midnight, the history, and the reset that starts the new day.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tracker/calendar.h"
#include "tracker/local_zone.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

// The snapshot threshold of a counting tick, and the longest open segment that counts: a
// segment longer than that was not watched (no tick ran), so it is not counted.
inline constexpr std::uint64_t IDLE_THRESHOLD_SECS = 120;
inline constexpr std::uint64_t SAVE_EVERY_SECS = 10;
inline constexpr std::size_t HISTORY_LIMIT = 30;

// True when the stored date text differs from today's in any byte.
bool is_new_day(std::string_view stored_date, std::string_view today);

// Updates the entry of `date` in place, or puts a new one in front; keeps at most
// HISTORY_LIMIT entries.
void upsert_history(std::vector<TrackerHistoryEntry>& history, const std::string& date,
                    std::uint64_t seconds, std::uint64_t sessions);

// Starts today's record: the share carried over from before, the run state kept, a new
// session when counting.
void new_day_reset(TrackerState& state, const TrackerNow& now, std::uint64_t share);

// The rollover when the stored day is not today (the state and history changed in place),
// or none.
std::optional<TrackerRollover> roll_over_if_new_day(TrackerState& state,
                                                    std::vector<TrackerHistoryEntry>& history,
                                                    const TrackerNow& now, const LocalZone& zone);

}  // namespace corvexa::tracker
