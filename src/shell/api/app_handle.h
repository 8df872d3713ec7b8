#pragma once
// The handle through which native code reaches window `main`, emits events to the page and
// reads shared state. Copies share one application; every member may be used from any thread.
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "shell/api/state_registry.h"
#include "shell/api/tray.h"
#include "shell/api/window.h"

namespace corvexa::shell {

class AppHandle {
  public:
    virtual ~AppHandle() = default;

    // The window with this label, or null.
    virtual std::shared_ptr<Window> get_window(const std::string& label) = 0;

    // Queues an event with its JSON payload text for the page; never waits for the page and
    // never calls back into the caller. Events of one thread reach the page in order.
    virtual Result<void> emit(const std::string& event, std::string payload_json) = 0;

    virtual StateRegistry& state() = 0;

    // The program's default window icon, if it has one.
    virtual std::optional<Image> default_window_icon() = 0;

    // Builds the notification-area icon with its menu (UI thread only).
    virtual Result<void> create_tray_icon(TrayIconSpec tray) = 0;

    // Runs `hook` on the quit path (tray "quit", app_quit, a termination signal), before the
    // process ends. Hooks run in registration order, on the quitting thread.
    virtual void on_exit(std::function<void()> hook) = 0;

    // Ends the process with `code` after the page's pending storage writes are flushed and
    // the registered quit hooks have run; never returns.
    [[noreturn]] virtual void exit(int code) = 0;
};

using AppHandlePtr = std::shared_ptr<AppHandle>;

}  // namespace corvexa::shell
