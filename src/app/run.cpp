#include "app/run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <system_error>
#include <thread>

#include "app/app_hooks.h"
#include "app/run_options.h"
#include "commands/invoke_dispatcher.h"
#include "context/app_context.h"
#include "context/assets/asset_table.h"
#include "media/media_ports.h"
#include "platform/threads.h"
#include "shell/api/builder.h"
#include "tracker/store_file.h"
#include "tracker/tracker_manager.h"

namespace corvexa {

namespace {

[[noreturn]] void fatal(const char* where, const std::string& message) {
    std::fprintf(stderr, "corvexa: fatal error on the main thread at %s: %s\n", where,
                 message.c_str());
    std::fflush(stderr);
    std::_Exit(101);
}

#define CORVEXA_HERE_STR2(l) #l
#define CORVEXA_HERE_STR(l) CORVEXA_HERE_STR2(l)
#define CORVEXA_HERE __FILE__ ":" CORVEXA_HERE_STR(__LINE__)

// The context is one large constant-building function: it gets a thread with a roomy stack
// of its own rather than the main thread's.
context::AppContext build_context_on_startup_thread(ContextFactory factory) {
    std::optional<context::AppContext> result;
    auto started = platform::run_on_thread_with_stack("app-context-gen", 8u * 1024u * 1024u, [&] {
        try {
            result = factory();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "corvexa: the application context could not be built: %s\n",
                         e.what());
        } catch (...) {
            std::fprintf(stderr, "corvexa: the application context could not be built\n");
        }
    });
    if (!started) fatal(CORVEXA_HERE, started.error());
    if (!result) {
        std::fprintf(stderr,
                     "corvexa: the generated application context failed during its creation\n");
        std::fflush(stderr);
        std::_Exit(101);
    }
    return std::move(*result);
}

}  // namespace

ContextFactory default_context_factory() {
    return [] {
        return context::build_app_context(assets::embedded_assets(), assets::window_icon_png());
    };
}

void run(platform::Desktop desktop) {
    run_with(std::move(desktop), RunOptions{});
}

void run_with(platform::Desktop desktop, RunOptions options) {
    // The desktop's services behind the commands, and the media controller's sources, which
    // it opens on first use.
    platform::install_desktop_services(desktop);
    auto media =
        std::make_shared<media::MediaSources>(desktop.media_sessions, desktop.audio_sessions);

    // The shell's builder prepares the toolkit's environment here, before other threads run.
    auto builder = shell::make_builder();

    // 1. The tracker first: it loads its store and writes it back at once. Its foreground
    // probe is the program's one connection for the window snapshot too. That file and zone
    // work runs on a thread of its own while the toolkit starts on this one; nothing shows a
    // window, fails or reaches the tracker before it has finished.
    std::shared_ptr<platform::ForegroundProbe> probe = desktop.foreground_probe();
    auto resume = desktop.resume_source ? desktop.resume_source() : nullptr;
    auto make_tracker = [&] {
        auto zone = desktop.zone_setting ? tracker::following_zone(desktop.zone_setting)
                                         : tracker::utc_zone();
        return tracker::TrackerManager::create_with(
            tracker::TrackerServices{tracker::wall_clock(), std::move(zone), probe, resume},
            tracker::default_store_path());
    };
    std::shared_ptr<tracker::TrackerManager> tracker;
    std::optional<std::thread> store;
    try {
        store.emplace([&] { tracker = make_tracker(); });
    } catch (const std::system_error&) {
        tracker = make_tracker();  // no thread to be had: the same work, before the toolkit's
    }
    builder->start_toolkit();
    if (store) store->join();

    // 2.-4. The shell with its two built-in features.
    builder->add_feature(shell::Feature::KeyValueStore);
    builder->add_feature(shell::Feature::Notification);

    // 5. The tracker, the probe and the media controller's sources as shared state, reachable
    // from every command by its type.
    if (auto r = builder->state().manage(tracker); !r) fatal(CORVEXA_HERE, r.error());
    if (auto r = builder->state().manage(probe); !r) fatal(CORVEXA_HERE, r.error());
    if (auto r = builder->state().manage(media); !r) fatal(CORVEXA_HERE, r.error());
    if (options.register_state_twice) {
        if (auto r = builder->state().manage(tracker); !r) fatal(CORVEXA_HERE, r.error());
    }

    // 6.-8. The hooks.
    builder->setup([tracker, probe, media](shell::AppHandlePtr app) {
        if (probe) app->on_exit([probe] { probe->on_quit(); });
        return setup_app(std::move(app), tracker, media);
    });
    builder->on_window_event(handle_window_event);
    builder->invoke_handler(invoke_dispatcher);
    builder->call_lanes(call_lane);

    // 9. The context, on its own thread.
    auto ctx = build_context_on_startup_thread(options.context_factory ? options.context_factory
                                                                       : default_context_factory());

    // 10. The application.
    auto app = builder->build(std::move(ctx));
    if (!app) fatal(CORVEXA_HERE, "error while building the application: " + app.error());

    // 11. The event loop owns the thread from here on; run events are left to the shell.
    (*app)->run([](int) {});
    __builtin_unreachable();
}

}  // namespace corvexa
