#include "shell/features/shell_features.h"

#include "base/text.h"
#include "shell/features/notification_feature.h"
#include "shell/features/store_feature.h"

namespace corvexa::shell {

std::string not_allowed_text(const std::string& command) {
    return error_quote(command) + " not allowed by ACL";
}

ShellFeatures::ShellFeatures(context::PermissionGrant grant, ShellFeatureParts parts)
    : grant_(std::move(grant)), parts_(std::move(parts)) {
    if (parts_.stores) store_queue_ = std::make_unique<runtime::SerialQueue>();
}

void ShellFeatures::handle(InvokeCall& call, const std::string& window_label) {
    if (!grant_.allows(window_label, call.command)) {
        call.responder->reject(not_allowed_text(call.command));
        return;
    }
    if (!run_granted(call)) call.responder->reject(unknown_command_text(call.command));
}

bool ShellFeatures::flush(std::chrono::milliseconds limit) {
    return !store_queue_ || store_queue_->drain(limit);
}

bool ShellFeatures::run_granted(InvokeCall& call) {
    if (call.command == "shell:event.listen" || call.command == "shell:event.unlisten") {
        // Every event is delivered to the page, which keeps its own handlers; the call exists
        // so that the grant decides whether the page may listen at all.
        call.responder->resolve("null");
        return true;
    }
    if (parts_.stores && is_store_command(call.command)) {
        // File work stays off the caller's thread (the UI thread), in arrival order.
        store_queue_->post(
            [stores = parts_.stores, call]() mutable { run_store_command(*stores, call); });
        return true;
    }
    if (parts_.notifications && is_notification_command(call.command)) {
        run_notification_command(call);
        return true;
    }
    if (call.command == "shell:window.internal_toggle_maximize") {
        if (parts_.toggle_maximize) parts_.toggle_maximize();
        call.responder->resolve("null");
        return true;
    }
    return false;
}

}  // namespace corvexa::shell
