#include "commands/command_table.h"
#include "storage/storage.h"

namespace corvexa {

std::vector<CommandDef> storage_commands() {
    std::vector<CommandDef> defs;
    defs.push_back({"storage_save", Runs::Call, ActsOn::StorageEntry,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(key, ctx.args.text("key"));
                        CORVEXA_ARG(value, ctx.args.any("value"));
                        if (auto r = storage_save(key, value); !r) return r.take_error();
                        return answer_null();
                    }});
    defs.push_back({"storage_load", Runs::Call, ActsOn::StorageEntry,
                    [](CommandContext& ctx) -> CommandOutput {
                        CORVEXA_ARG(key, ctx.args.text("key"));
                        auto loaded = storage_load(key);
                        if (!loaded) return loaded.take_error();
                        if (!*loaded) return answer_null();
                        return to_json_compact(**loaded);
                    }});
    defs.push_back(
        {"storage_wipe_all", Runs::Call, ActsOn::AllStorage, [](CommandContext&) -> CommandOutput {
             storage_wipe_all();
             return answer_null();
         }});
    return defs;
}

}  // namespace corvexa
