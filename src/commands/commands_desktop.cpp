// The desktop services' commands: CSV export, the toast, autostart, the launcher and the
// media keys. All run within the dispatch call.
#include "base/json.h"
#include "commands/autostart.h"
#include "commands/command_row.h"
#include "commands/launcher.h"
#include "commands/media_keys.h"
#include "commands/toast.h"
#include "storage/csv_export.h"

namespace corvexa {

// Seven rows, all run within the dispatch call. The three autostart rows share one ActsOn value,
// so the shell carries out their calls one at a time in the order sent.
std::vector<CommandDef> desktop_commands() {
    std::vector<CommandDef> defs;
    // filename is optional, so the body gets an empty optional when the page omits it or sends
    // null. A success answers the written path quoted as a JSON string; a failure passes its error
    // text through unchanged.
    defs.push_back(command("storage_export_csv", Runs::Call, ActsOn::Export, Answer::String,
                           takes(arg::text("content"), arg::optional_text("filename")),
                           [](const std::string& content,
                              const std::optional<std::string>& filename) -> CommandOutput {
                               auto path = storage_export_csv(content, filename);
                               if (!path) return path.take_error();
                               return json_string(*path);
                           }));
    defs.push_back(command("show_system_notification", Runs::Call, ActsOn::Notifications,
                           Answer::Boolean, takes(arg::text("title"), arg::text("body")),
                           [](const std::string& title, const std::string& body) {
                               // show_system_notification always returns true, so this row answers
                               // true even when no notification appears.
                               return answer_boolean(show_system_notification(title, body));
                           }));
    defs.push_back(command("set_autostart", Runs::Call, ActsOn::Autostart, Answer::Boolean,
                           takes(arg::boolean("enable")),
                           [](bool enable) { return answer_boolean(set_autostart(enable)); }));
    // takes() declares no arguments, so this row's args show as an empty array in the JSON form,
    // not null.
    defs.push_back(command("set_autostart_default", Runs::Call, ActsOn::Autostart, Answer::Boolean,
                           takes(), [] { return answer_boolean(set_autostart_default()); }));
    defs.push_back(command("get_autostart_status", Runs::Call, ActsOn::Autostart, Answer::Boolean,
                           takes(), [] { return answer_boolean(get_autostart_status()); }));
    defs.push_back(command(
        "launch_item", Runs::Call, ActsOn::Launcher, Answer::Boolean, takes(arg::text("path")),
        [](const std::string& path) { return answer_boolean(launch_item(path)); }));
    // An unknown action name fails with its error text rather than answering false; false means
    // the key did not go out.
    defs.push_back(command(
        "media_control", Runs::Call, ActsOn::MediaKeys, Answer::Boolean, takes(arg::text("action")),
        [](const std::string& action) { return answer_boolean(send_media_key(action)); }));
    return defs;
}

}  // namespace corvexa
