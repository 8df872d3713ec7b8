/*
 * Turns tracker records into the page's events, ignoring each emit's result; a rollover always
 * sends the reset before the refreshed tick.
 */
#include "tracker/tracker_events.h"

namespace corvexa::tracker {

void emit_tick(shell::AppHandle& app, const TrackerState& state) {
    (void)app.emit(kTickEvent, tracker_state_json(state));
}

void emit_rollover(shell::AppHandle& app, const TrackerRollover& rollover,
                   const TrackerState& state) {
    (void)app.emit(kResetEvent, tracker_rollover_json(rollover));
    (void)app.emit(kTickEvent, tracker_state_json(state));
}

}  // namespace corvexa::tracker
