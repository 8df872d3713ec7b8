// The tracker's commands and the foreground-window snapshot. None of them fails once its
// arguments are accepted: the tracker absorbs its own failures.
#include "commands/command_row.h"
#include "platform/foreground_window.h"
#include "tracker/rollover.h"
#include "tracker/tracker_manager.h"
#include "tracker/tracker_records.h"

namespace corvexa {

namespace {

using App = shell::AppHandlePtr;
using Tracker = std::shared_ptr<tracker::TrackerManager>;
using Probe = std::shared_ptr<platform::ForegroundProbe>;

}  // namespace

// Every tracker row acts on the one Tracker lane, so start, stop, reset and reads reach the
// manager one at a time in the order sent. The foreground snapshot has its own lane and does not
// wait for them.
std::vector<CommandDef> tracker_commands() {
    std::vector<CommandDef> defs;
    defs.push_back(command("tracker_get_state", Runs::Call, ActsOn::Tracker, Answer::Object,
                           takes(arg::state<Tracker>()), [](const App& app, const Tracker& t) {
                               // A day that ended while nobody looked ends before the page
                               // reads it.
                               t->check_midnight(*app);
                               return tracker::tracker_state_json(t->get_state());
                           }));
    defs.push_back(command("tracker_start", Runs::Call, ActsOn::Tracker, Answer::Object,
                           takes(arg::state<Tracker>()), [](const App& app, const Tracker& t) {
                               // start, stop and reset answer the tracker's state after the
                               // change, in the same JSON form as tracker_get_state.
                               return tracker::tracker_state_json(t->start(*app));
                           }));
    defs.push_back(command("tracker_stop", Runs::Call, ActsOn::Tracker, Answer::Object,
                           takes(arg::state<Tracker>(), arg::optional_boolean("pauseOnly")),
                           [](const App& app, const Tracker& t, std::optional<bool> pause_only) {
                               // pauseOnly omitted or null counts as false, as if the page had
                               // sent false.
                               return tracker::tracker_state_json(
                                   t->stop(*app, pause_only.value_or(false)));
                           }));
    // The history is read without the midnight check that tracker_get_state makes, and this row
    // takes no app handle.
    defs.push_back(command("tracker_get_history", Runs::Call, ActsOn::Tracker, Answer::Array,
                           takes(arg::state<Tracker>()), [](const Tracker& t) {
                               return tracker::tracker_history_json(t->get_history());
                           }));
    defs.push_back(command("tracker_debug_force_midnight", Runs::Call, ActsOn::Tracker,
                           Answer::Object, takes(arg::state<Tracker>()),
                           [](const App& app, const Tracker& t) {
                               // Answers in the rollover's JSON form rather than the state form
                               // the other tracker rows use.
                               return tracker::tracker_rollover_json(t->force_midnight(*app));
                           }));
    defs.push_back(command("tracker_reset", Runs::Call, ActsOn::Tracker, Answer::Object,
                           takes(arg::state<Tracker>()), [](const App& app, const Tracker& t) {
                               return tracker::tracker_state_json(t->reset(*app));
                           }));
    // The desktop's foreground probe, which the tracker shares: one connection for the whole
    // program, opened once.
    defs.push_back(
        command("get_current_active_window", Runs::Call, ActsOn::Foreground, Answer::Object,
                takes(arg::optional_u64("idleThresholdSeconds"), arg::state<Probe>()),
                [](std::optional<std::uint64_t> threshold, const Probe& probe) {
                    // An absent or null threshold falls back to the tracker's own idle threshold,
                    // so the snapshot and the tracker judge idleness alike unless the page sends a
                    // value.
                    return platform::active_window_info_json(platform::query_active_window(
                        *probe, threshold.value_or(tracker::IDLE_THRESHOLD_SECS)));
                }));
    return defs;
}

}  // namespace corvexa
