#include "commands/invoke_dispatcher.h"

#include <exception>

#include "runtime/runtime.h"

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

bool invoke_dispatcher(shell::InvokeCall& call) { return dispatch_with(command_table(), call); }

}  // namespace corvexa
