#pragma once
// The shell's own commands that the page may call ("shell:<feature>.<command>"), each checked
// against the window's grant before it runs.
#include <string>

#include "context/app_context.h"
#include "shell/api/invoke.h"

namespace corvexa::shell {

inline constexpr std::string_view kShellCommandPrefix = "shell:";

// The refusal for a shell command outside the grant.
std::string not_allowed_text(const std::string& command);

class ShellFeatures {
public:
    explicit ShellFeatures(context::PermissionGrant grant) : grant_(std::move(grant)) {}
    virtual ~ShellFeatures() = default;

    // Answers a call whose name starts with "shell:" from the page in window `window_label`.
    void handle(InvokeCall& call, const std::string& window_label);

protected:
    // A granted command; false when the shell has no such command.
    virtual bool run_granted(InvokeCall& call);

private:
    context::PermissionGrant grant_;
};

}  // namespace corvexa::shell
