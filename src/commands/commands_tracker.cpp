// The tracker's commands and the foreground-window snapshot. None of them fails once its
// arguments are accepted: the tracker absorbs its own failures.
#include "commands/command_table.h"
#include "platform/foreground_window.h"
#include "tracker/rollover.h"
#include "tracker/tracker_manager.h"
#include "tracker/tracker_records.h"

namespace corvexa {

namespace {

using Tracker = std::shared_ptr<tracker::TrackerManager>;
using Probe = std::shared_ptr<platform::ForegroundProbe>;

}  // namespace

std::vector<CommandDef> tracker_commands() {
    std::vector<CommandDef> defs;
    defs.push_back({"tracker_get_state", Runs::Call, ActsOn::Tracker,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(t, ctx.state<Tracker>());
                        // A day that ended while nobody looked ends before the page reads it.
                        t->check_midnight(*ctx.app);
                        return tracker::tracker_state_json(t->get_state());
                    }});
    defs.push_back(
        {"tracker_start", Runs::Call, ActsOn::Tracker, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(t, ctx.state<Tracker>());
             return tracker::tracker_state_json(t->start(*ctx.app));
         }});
    defs.push_back(
        {"tracker_stop", Runs::Call, ActsOn::Tracker, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(t, ctx.state<Tracker>());
             CORVEXA_ARG(pause_only, ctx.args.optional_boolean("pauseOnly"));
             return tracker::tracker_state_json(t->stop(*ctx.app, pause_only.value_or(false)));
         }});
    defs.push_back({"tracker_get_history", Runs::Call, ActsOn::Tracker,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(t, ctx.state<Tracker>());
                        return tracker::tracker_history_json(t->get_history());
                    }});
    defs.push_back({"tracker_debug_force_midnight", Runs::Call, ActsOn::Tracker,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(t, ctx.state<Tracker>());
                        return tracker::tracker_rollover_json(t->force_midnight(*ctx.app));
                    }});
    defs.push_back(
        {"tracker_reset", Runs::Call, ActsOn::Tracker, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(t, ctx.state<Tracker>());
             return tracker::tracker_state_json(t->reset(*ctx.app));
         }});
    defs.push_back(
        {"get_current_active_window", Runs::Call, ActsOn::Foreground,
         [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(threshold, ctx.args.optional_u64("idleThresholdSeconds"));
             // The desktop's foreground probe, which the tracker shares: one connection for
             // the whole program, opened once.
             CORVEXA_ARG(probe, ctx.state<Probe>());
             return platform::active_window_info_json(platform::query_active_window(
                 *probe, threshold.value_or(tracker::IDLE_THRESHOLD_SECS)));
         }});
    return defs;
}

}  // namespace corvexa
