#pragma once
// The application shell as the core assembles it: built-in features, shared state, the setup
// hook, window-event listeners and the one command handler, then the application built from
// the context and its event loop.
#include <functional>
#include <memory>

#include "base/result.h"
#include "context/app_context.h"
#include "shell/api/app_handle.h"
#include "shell/api/invoke.h"

namespace corvexa::shell {

enum class Feature { KeyValueStore, Notification };

struct WindowEvent {
    enum class Kind { CloseRequested, Focused, Other };
    Kind kind = Kind::Other;
    bool focused = false;                 // for Focused: true when the window gained the focus
    std::function<void()> prevent_close;  // for CloseRequested: keeps the window alive
};

using SetupHook = std::function<Result<void>(AppHandlePtr app)>;
using WindowEventListener = std::function<void(Window& window, AppHandle& app, const WindowEvent&)>;
// Returns true when it took the call; false leaves the call to the shell.
using CommandHandler = std::function<bool(InvokeCall& call)>;

class App {
  public:
    virtual ~App() = default;
    virtual AppHandlePtr handle() = 0;
    // Runs the event loop on the calling thread until the process ends; `on_run_event` sees
    // every run event and changes nothing of the shell's own handling.
    [[noreturn]] virtual void run(std::function<void(int run_event)> on_run_event) = 0;
};

class Builder {
  public:
    virtual ~Builder() = default;
    virtual void add_feature(Feature f) = 0;
    virtual StateRegistry& state() = 0;
    virtual void setup(SetupHook hook) = 0;
    virtual void on_window_event(WindowEventListener listener) = 0;
    virtual void invoke_handler(CommandHandler handler) = 0;
    // What each call acts on (see CallLane); without it every call waits for the one before.
    virtual void call_lanes(CallLanes lanes) = 0;
    // Starts the toolkit now instead of in build(), so that its start overlaps the caller's
    // own start-up work on other threads. It shows nothing (no window exists before run())
    // and fails nothing: a display that cannot be reached is still reported by build().
    // Optional; its effect happens once.
    virtual void start_toolkit() {}
    virtual Result<std::unique_ptr<App>> build(context::AppContext ctx) = 0;
};

// Made by the shell's implementation (Qt).
std::unique_ptr<Builder> make_builder();

}  // namespace corvexa::shell
