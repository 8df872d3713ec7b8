/*
 * Answers the page's three notification commands. Both permission queries resolve at once with a
 * fixed answer. notify reads title and body and rejects with the argument error text if either is
 * missing or not a string. Otherwise it hands both to the desktop notifier and resolves with null.
 */
#include "shell/features/notification_feature.h"

#include "platform/desktop_notifications.h"
#include "shell/features/feature_args.h"

namespace corvexa::shell {

namespace {
constexpr std::string_view kIsGranted = "shell:notification.is_permission_granted";
constexpr std::string_view kRequest = "shell:notification.request_permission";
constexpr std::string_view kNotify = "shell:notification.notify";
}  // namespace

bool is_notification_command(std::string_view command) {
    return command == kIsGranted || command == kRequest || command == kNotify;
}

void run_notification_command(InvokeCall& call) {
    if (call.command == kIsGranted) return call.responder->resolve("true");
    if (call.command == kRequest) return call.responder->resolve(json_string("granted"));
    FeatureArgs args(call);
    auto title = args.text("title");
    if (!title) return call.responder->reject(title.error());
    auto body = args.text("body");
    if (!body) return call.responder->reject(body.error());
    platform::notify(*title, *body);
    call.responder->resolve("null");
}

}  // namespace corvexa::shell
