#pragma once
// The page's desktop notifications. Permission is always granted: the program itself decides
// what it shows. Notifications go through the same desktop port, with the same text rules, as
// the program's own notification command.
#include <string_view>

#include "shell/api/invoke.h"

namespace corvexa::shell {

bool is_notification_command(std::string_view command);

//   shell:notification.is_permission_granted -> true
//   shell:notification.request_permission    -> "granted"
//   shell:notification.notify {title, body}  -> null (shown without waiting)
void run_notification_command(InvokeCall& call);

}  // namespace corvexa::shell
