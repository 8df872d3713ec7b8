#include "commands/invoke_dispatcher.h"

#include <exception>

#include "runtime/runtime.h"
#include "storage/storage.h"

namespace corvexa {

namespace {

void run_and_answer(const CommandDef& def, shell::InvokeCall& call) {
    CommandContext ctx{call.app, CommandArgs(call.command, call.payload)};
    CommandOutput out = [&]() -> CommandOutput {
        try {
            return def.body(ctx);
        } catch (const std::exception& e) {
            // Bodies report failures as values; this only keeps a stray exception from
            // leaving the page's call unanswered.
            return make_error(e.what());
        }
    }();
    if (out)
        call.responder->resolve(std::move(*out));
    else
        call.responder->reject(out.error());
}

}  // namespace

bool dispatch_with(const CommandTable& table, shell::InvokeCall& call) {
    const CommandDef* def = table.find(call.command);
    if (!def) return false;
    if (def->runs == Runs::Task) {
        runtime::Runtime::global().spawn(
            [def, call = std::move(call)]() mutable { run_and_answer(*def, call); });
        return true;
    }
    run_and_answer(*def, call);
    return true;
}

bool invoke_dispatcher(shell::InvokeCall& call) {
    return dispatch_with(command_table(), call);
}

namespace {

// The storage entry a call names: the text of the argument its row declares as naming the
// entry, reduced as the entry's file is named. A call without that text is refused by its
// body; it still waits behind a wipe.
std::string storage_entry_of(const CommandDef& def, const shell::InvokePayload& payload) {
    const Json* args = std::get_if<Json>(&payload);
    if (!args || !args->is_object() || !def.args) return "";
    for (const ArgSpec& declared : *def.args) {
        if (!declared.names_entry) continue;
        auto it = args->find(declared.key);
        if (it == args->end() || !it->is_string()) return "";
        return sanitize_storage_key(it->get_ref<const std::string&>());
    }
    return "";
}

const char* group_of(ActsOn acts) {
    switch (acts) {
        case ActsOn::Tracker:
            return "tracker";
        case ActsOn::StorageEntry:
        case ActsOn::AllStorage:
            return "storage";
        case ActsOn::Export:
            return "export";
        case ActsOn::Volume:
            return "volume";
        case ActsOn::Widget:
            return "widget";
        case ActsOn::Foreground:
            return "foreground";
        case ActsOn::MediaSession:
            return "media";
        case ActsOn::Notifications:
            return "notifications";
        case ActsOn::Autostart:
            return "autostart";
        case ActsOn::Launcher:
            return "launcher";
        case ActsOn::MediaKeys:
            return "media-keys";
        case ActsOn::Program:
            return "program";
    }
    return "program";
}

}  // namespace

shell::CallLane lane_with(const CommandTable& table, const std::string& command,
                          const shell::InvokePayload* arguments) {
    const CommandDef* def = table.find(command);
    if (!def) return {"unknown", ""};
    switch (def->acts) {
        // The wipe passes through the storage's reading of arguments too, so that it stays
        // in its place among the saves and loads around it.
        case ActsOn::StorageEntry:
            return {"storage", arguments ? storage_entry_of(*def, *arguments) : "", false, true};
        case ActsOn::AllStorage:
            return {"storage", "", true, true};
        default:
            return {group_of(def->acts), ""};
    }
}

shell::CallLane call_lane(const std::string& command, const shell::InvokePayload* arguments) {
    return lane_with(command_table(), command, arguments);
}

}  // namespace corvexa
