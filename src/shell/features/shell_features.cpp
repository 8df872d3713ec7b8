#include "shell/features/shell_features.h"

namespace corvexa::shell {

std::string not_allowed_text(const std::string& command) {
    return command + " not allowed by ACL";
}

void ShellFeatures::handle(InvokeCall& call, const std::string& window_label) {
    if (!grant_.allows(window_label, call.command)) {
        call.responder->reject(not_allowed_text(call.command));
        return;
    }
    if (!run_granted(call)) call.responder->reject(unknown_command_text(call.command));
}

bool ShellFeatures::run_granted(InvokeCall& call) {
    if (call.command == "shell:event.listen" || call.command == "shell:event.unlisten") {
        // Every event is delivered to the page, which keeps its own handlers; the call exists
        // so that the grant decides whether the page may listen at all.
        call.responder->resolve("null");
        return true;
    }
    return false;
}

}  // namespace corvexa::shell
