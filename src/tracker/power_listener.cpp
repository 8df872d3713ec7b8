/*
 * Stores the app and the manager where the resume callback can find them, then blocks listening
 * for resumes and runs the day check on each one.
 */
#include "tracker/power_listener.h"

namespace corvexa::tracker {

OnceCell<PowerListenerContext> POWER_LISTENER_CONTEXT;

void power_listener_on_resume() {
    const PowerListenerContext* ctx = POWER_LISTENER_CONTEXT.get();
    if (!ctx) return;
    try {
        ctx->manager->check_midnight(*ctx->app);
    } catch (...) {
        // The listener keeps listening whatever one check did.
    }
}

void power_listener_thread(shell::AppHandlePtr app, std::shared_ptr<TrackerManager> manager) {
    auto source = manager->resume_source();
    // Set before the source check, so the context exists even when there is nothing to listen to.
    POWER_LISTENER_CONTEXT.set(PowerListenerContext{std::move(app), std::move(manager)});
    if (!source) return;
    try {
        source->listen(power_listener_on_resume);
    } catch (...) {
    }
}

}  // namespace corvexa::tracker
