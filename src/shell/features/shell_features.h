#pragma once
// The shell's own commands that the page may call ("shell:<feature>.<command>"), each checked
// against the window's grant before it runs.
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "context/app_context.h"
#include "runtime/serial_queue.h"
#include "shell/api/invoke.h"
#include "shell/features/key_value_store.h"

namespace corvexa::shell {

inline constexpr std::string_view kShellCommandPrefix = "shell:";

// Whether the page's call names a shell feature (checked against the grant) rather than one
// of the program's own commands (which need no grant).
inline bool is_shell_command(std::string_view command) {
    return command.substr(0, kShellCommandPrefix.size()) == kShellCommandPrefix;
}

// The refusal for a shell command outside the grant.
std::string not_allowed_text(const std::string& command);

// The built-in features this shell carries; a feature left out answers as an unknown command.
struct ShellFeatureParts {
    std::shared_ptr<KeyValueStores> stores;
    bool notifications = false;
    // The window's internal maximize toggle (called on the thread that handles the call).
    std::function<void()> toggle_maximize;
};

class ShellFeatures {
  public:
    explicit ShellFeatures(context::PermissionGrant grant, ShellFeatureParts parts = {});
    virtual ~ShellFeatures() = default;

    // Answers a call whose name starts with "shell:" from the page in window `window_label`.
    // Store commands run later, one at a time in the order they arrived; the rest at once.
    void handle(InvokeCall& call, const std::string& window_label);

    // Waits until the store commands received so far have run; false when `limit` passed.
    bool flush(std::chrono::milliseconds limit);

  protected:
    // A granted command; false when the shell has no such command.
    virtual bool run_granted(InvokeCall& call);

  private:
    context::PermissionGrant grant_;
    ShellFeatureParts parts_;
    std::unique_ptr<runtime::SerialQueue> store_queue_;
};

}  // namespace corvexa::shell
