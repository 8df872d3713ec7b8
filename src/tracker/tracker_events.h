#pragma once
// The tracker's two events to the page. A failed emit is dropped: the operation that emits
// goes on as if it had been delivered.
#include "shell/api/app_handle.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

inline constexpr const char* kTickEvent = "tracker://tick";
inline constexpr const char* kResetEvent = "tracker://reset";

void emit_tick(shell::AppHandle& app, const TrackerState& state);

// "tracker://reset" with the rollover, then "tracker://tick" with the state.
void emit_rollover(shell::AppHandle& app, const TrackerRollover& rollover,
                   const TrackerState& state);

}  // namespace corvexa::tracker
