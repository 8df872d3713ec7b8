/*
 * Keeps the one connection to the sound server on a PulseAudio threaded main loop and starts it
 * afresh after a failure. An attempt moves the state from Down to Connecting, to Syncing once the
 * context is ready, and to Ready when synced() is called; fail() sends it back to Down and records
 * the stage and error. Each attempt bumps generation_, and callbacks return early unless
 * current(c) holds for their context. Callers wait with deadlines, through ready() for the
 * connection and run() for one operation.
 */
#include "platform/linux/pulse/pulse_link.h"

#include "platform/error_detail.h"

namespace corvexa::platform::pulse {

namespace {

// Connecting and reading the server's first description of its streams.
constexpr std::chrono::milliseconds kAttemptBudget{1500};

// Only wakes threads waiting on the loop, so a waiter rechecks its condition and deadline.
void wake_on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* ml) {
    pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(ml), 0);
}

// PulseAudio timers take an absolute wall-clock time: now at 10.000000 s plus 250000 µs gives
// 10.250000 s.
timeval wall_clock_in(std::chrono::microseconds from_now) {
    timeval tv{};
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, static_cast<pa_usec_t>(from_now.count()));
    return tv;
}

}  // namespace

std::string detail(int err) {
    return system_error_detail(std::to_string(err), pa_strerror(err));
}

Link::Link() {
    ml_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(ml_, "corvexa-pulse");
    pa_threaded_mainloop_start(ml_);
}

void Link::arm_wake(pa_time_event** timer, Clock::duration left) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(ml_);
    // duration_cast rounds down to whole microseconds; the extra millisecond puts the wake just
    // past the deadline, so the woken waiter finds it passed instead of sleeping again for a
    // sliver.
    timeval at = wall_clock_in(std::chrono::duration_cast<std::chrono::microseconds>(left) +
                               std::chrono::milliseconds(1));
    *timer = api->time_new(api, &at, &wake_on_timer, ml_);
}

// Never returns PA_OK: with no context the connection counts as terminated, and a context with no
// error recorded gives PA_ERR_UNKNOWN, so a caller always has an error to report.
int Link::context_error() const {
    if (!ctx_) return PA_ERR_CONNECTIONTERMINATED;
    int err = pa_context_errno(ctx_);
    return err == PA_OK ? PA_ERR_UNKNOWN : err;
}

// Each step is reported as the port's stage at the same place of reaching the session list.
Link::Stage Link::stage_of(Step step) {
    switch (step) {
        case Step::Connect:
            return Stage::CreateEnumerator;
        case Step::ServerInfo:
            return Stage::DefaultEndpoint;
        case Step::DefaultSink:
            return Stage::ActivateManager;
        case Step::ListInputs:
            return Stage::SessionEnumerator;
    }
    return Stage::CreateEnumerator;
}

Result<void> Link::ready(Stage& failed_stage) {
    if (state_ == State::Ready) return {};
    // 100 ms past the attempt's own timer, so that timer normally ends the attempt first and the
    // step it reached is what gets reported.
    auto deadline = Clock::now() + kAttemptBudget + std::chrono::milliseconds(100);
    if (state_ == State::Down) start_attempt();
    const std::uint64_t mine = generation_;
    wait_until(deadline, [&] {
        return generation_ != mine || state_ == State::Ready || state_ == State::Down;
    });
    // Success only for the attempt this caller waited on; a changed generation means a newer
    // attempt replaced it.
    if (generation_ == mine && state_ == State::Ready) return {};
    // Still connecting when the wait ran out: the attempt is ended here at the step it reached, so
    // the next call starts afresh.
    if (generation_ == mine && state_ != State::Down) fail(step_, PA_ERR_TIMEOUT);
    // The last failure fail() recorded; with none, an unknown error at the connect stage.
    AudioSessionsFailure f = last_failure_.value_or(
        AudioSessionsFailure{stage_of(Step::Connect), detail(PA_ERR_UNKNOWN)});
    failed_stage = f.stage;
    return make_error(std::move(f.detail));
}

void Link::start_attempt() {
    // The old context loses its callbacks before it is disconnected and released, so nothing from
    // it reaches this link once the new attempt begins.
    if (ctx_) {
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_set_subscribe_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);
        pa_context_unref(ctx_);
        ctx_ = nullptr;
    }
    ++generation_;
    step_ = Step::Connect;
    state_ = State::Connecting;
    pa_proplist* pl = pa_proplist_new();
    pa_proplist_sets(pl, PA_PROP_APPLICATION_NAME, "Corvexa");
    ctx_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(ml_), "Corvexa", pl);
    pa_proplist_free(pl);
    if (!ctx_) {
        fail(Step::Connect, PA_ERR_INTERNAL);
        return;
    }
    pa_context_set_state_callback(ctx_, &Link::on_state, this);
    pa_context_set_subscribe_callback(ctx_, &Link::on_event, this);
    // PA_CONTEXT_NOAUTOSPAWN: a server that is not running is reported as a failure, not started.
    if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        fail(Step::Connect, context_error());
        return;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(ml_);
    timeval at = wall_clock_in(kAttemptBudget);
    // One timer bounds connecting and the first sync together; synced() or fail() frees it.
    attempt_timer_ = api->time_new(api, &at, &Link::on_attempt_timeout, this);
}

// Freeing the attempt timer here keeps it from firing after the link is Ready; waiters in ready()
// are woken.
void Link::synced() {
    state_ = State::Ready;
    if (attempt_timer_) {
        pa_threaded_mainloop_get_api(ml_)->time_free(attempt_timer_);
        attempt_timer_ = nullptr;
    }
    wake();
}

void Link::fail(Step step, int error) {
    // Only the first failure of an attempt is recorded, so a timeout after the context already
    // failed keeps the earlier cause.
    if (state_ == State::Down) return;
    state_ = State::Down;
    last_failure_ = AudioSessionsFailure{stage_of(step), detail(error)};
    if (attempt_timer_) {
        pa_threaded_mainloop_get_api(ml_)->time_free(attempt_timer_);
        attempt_timer_ = nullptr;
    }
    if (carried_) carried_->dropped();
    if (ctx_) {
        // Callbacks are cleared before disconnecting, so the disconnect's own state change reaches
        // no handler of this link.
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_set_subscribe_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);  // the context itself is freed by the next attempt
    }
    wake();
}

void Link::on_attempt_timeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*,
                              void* user) {
    auto* self = static_cast<Link*>(user);
    // Clears the stored timer only when it is this event; a link already Ready or Down is left
    // alone.
    if (self->attempt_timer_ == e) self->attempt_timer_ = nullptr;
    api->time_free(e);
    if (self->state_ == State::Connecting || self->state_ == State::Syncing)
        self->fail(self->step_, PA_ERR_TIMEOUT);
}

void Link::on_state(pa_context* c, void* user) {
    auto* self = static_cast<Link*>(user);
    if (!self->current(c)) return;
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            // READY counts once per attempt, only while still Connecting.
            if (self->state_ != State::Connecting) return;
            self->state_ = State::Syncing;
            // Subscribes to stream, sink and server changes without awaiting the result: the
            // operation is released at once.
            if (auto* op = pa_context_subscribe(
                    c,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                        PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                pa_operation_unref(op);
            self->step_ = Step::ServerInfo;
            // The link stays Syncing until synced() is called.
            if (self->carried_) self->carried_->connected();
            return;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            // A Ready link has no attempt step left, so a later drop is reported at the connect
            // stage; during an attempt, at the step reached.
            self->fail(self->state_ == State::Ready ? Step::Connect : self->step_,
                       self->context_error());
            return;
        default:
            return;
    }
}

void Link::on_event(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index,
                    void* user) {
    auto* self = static_cast<Link*>(user);
    if (!self->current(c)) return;
    // Each change event goes on as its type and index.
    if (self->carried_) self->carried_->heard(t, index);
}

Result<void> Link::run(pa_operation* op, const int* success) {
    // A null operation means the request was never sent; the context's error is reported.
    if (!op) return make_error(detail(context_error()));
    struct Watch {
        pa_threaded_mainloop* ml;
        pa_time_event* timer = nullptr;
    } watch{ml_};
    // The answer's callback runs on the loop's thread: it frees the deadline's timer there and
    // then, before the loop computes its next sleep. Freed by us after the wait, the timer
    // would still wake the loop once at a deadline nobody waits for any more (a freed timer
    // does not shorten a sleep already begun): one wake-up more for every call.
    pa_operation_set_state_callback(
        op,
        [](pa_operation* o, void* w) {
            auto* watch = static_cast<Watch*>(w);
            if (pa_operation_get_state(o) != PA_OPERATION_RUNNING && watch->timer) {
                pa_mainloop_api* api = pa_threaded_mainloop_get_api(watch->ml);
                api->time_free(watch->timer);
                watch->timer = nullptr;
            }
            pa_threaded_mainloop_signal(watch->ml, 0);
        },
        &watch);
    // The wait's deadline timer lands in watch.timer, where the state callback can free it once
    // the operation leaves RUNNING.
    bool answered = wait_until(
        Clock::now() + kCallTimeout,
        [&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, &watch.timer);
    bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    // Cancelled when not done and the callback cleared before release: watch lives on this stack
    // and must not be reached after return.
    if (!done) pa_operation_cancel(op);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    if (!answered) {
        // No answer in time is taken as a hung server: the whole link goes Down, so the next call
        // reconnects instead of waiting again.
        fail(Step::Connect, PA_ERR_TIMEOUT);
        return make_error(detail(PA_ERR_TIMEOUT));
    }
    if (!done)
        return make_error(
            detail(state_ == State::Down ? PA_ERR_CONNECTIONTERMINATED : context_error()));
    // success points at a flag the operation's callback sets; zero there is the server refusing,
    // such as no such entity.
    if (success && !*success) return make_error(detail(context_error()));
    return {};
}

}  // namespace corvexa::platform::pulse
