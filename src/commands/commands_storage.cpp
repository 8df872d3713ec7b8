/*
 * The storage rows: saving and loading one named entry, and wiping every entry. All three run
 * within the dispatch call and answer JSON text, with null for "nothing".
 */
#include "commands/command_row.h"
#include "storage/storage.h"

namespace corvexa {

std::vector<CommandDef> storage_commands() {
    std::vector<CommandDef> defs;
    // entry_key marks this text as naming the entry, which call_lane reads to queue calls on the
    // same entry. value accepts any JSON, null included, but the key must be present.
    defs.push_back(command("storage_save", Runs::Call, ActsOn::StorageEntry, Answer::Null,
                           takes(arg::entry_key("key"), arg::any("value")),
                           [](const std::string& key, const Json& value) -> CommandOutput {
                               if (auto r = storage_save(key, value); !r) return r.take_error();
                               return answer_null();
                           }));
    defs.push_back(command("storage_load", Runs::Call, ActsOn::StorageEntry, Answer::Any,
                           takes(arg::entry_key("key")),
                           [](const std::string& key) -> CommandOutput {
                               auto loaded = storage_load(key);
                               if (!loaded) return loaded.take_error();
                               // A missing entry answers null rather than failing, so the page
                               // sees the same answer as for a stored null.
                               if (!*loaded) return answer_null();
                               return to_json_compact(**loaded);
                           }));
    defs.push_back(
        command("storage_wipe_all", Runs::Call, ActsOn::AllStorage, Answer::Null, takes(), [] {
            // The wipe's answer is null in every case; nothing here reports a failure.
            storage_wipe_all();
            return answer_null();
        }));
    return defs;
}

}  // namespace corvexa
