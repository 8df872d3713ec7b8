// The desktop services' commands: CSV export, the toast, autostart, the launcher and the
// media keys. All run within the dispatch call.
#include "base/json.h"
#include "commands/autostart.h"
#include "commands/command_table.h"
#include "storage/csv_export.h"
#include "commands/launcher.h"
#include "commands/media_keys.h"
#include "commands/toast.h"

namespace corvexa {

namespace {

CommandOutput answer_bool(const Result<bool>& r) {
    if (!r) return make_error(r.error());
    return std::string(*r ? "true" : "false");
}

}  // namespace

std::vector<CommandDef> desktop_commands() {
    std::vector<CommandDef> defs;
    defs.push_back({"storage_export_csv", Runs::Call, ActsOn::Export,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(content, ctx.args.text("content"));
                        CORVEXA_ARG(filename, ctx.args.optional_text("filename"));
                        auto path = storage_export_csv(content, filename);
                        if (!path) return path.take_error();
                        return json_string(*path);
                    }});
    defs.push_back({"show_system_notification", Runs::Call, ActsOn::Notifications,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(title, ctx.args.text("title"));
                        CORVEXA_ARG(body, ctx.args.text("body"));
                        return answer_bool(show_system_notification(title, body));
                    }});
    defs.push_back(
        {"set_autostart", Runs::Call, ActsOn::Autostart, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(enable, ctx.args.boolean("enable"));
             return answer_bool(set_autostart(enable));
         }});
    defs.push_back(
        {"set_autostart_default", Runs::Call, ActsOn::Autostart,
         [](CommandContext&) -> CommandOutput { return answer_bool(set_autostart_default()); }});
    defs.push_back(
        {"get_autostart_status", Runs::Call, ActsOn::Autostart,
         [](CommandContext&) -> CommandOutput { return answer_bool(get_autostart_status()); }});
    defs.push_back(
        {"launch_item", Runs::Call, ActsOn::Launcher, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(path, ctx.args.text("path"));
             return answer_bool(launch_item(path));
         }});
    defs.push_back(
        {"media_control", Runs::Call, ActsOn::MediaKeys, [](CommandContext& ctx) -> CommandOutput {
             CORVEXA_ARG(action, ctx.args.text("action"));
             return answer_bool(send_media_key(action));
         }});
    return defs;
}

}  // namespace corvexa
