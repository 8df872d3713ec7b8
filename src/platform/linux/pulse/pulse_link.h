#pragma once
// The connection to the sound server and its recovery: a threaded main loop of its own, one
// context at a time, and the attempt that brings a context up. A server that hangs, stops
// answering mid-call or goes away brings the connection down within a few seconds; the first
// call after that connects afresh. What the connection carries (the stream table) is told
// when a context is up, what the server announces, and when the context is gone.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/audio_sessions.h"

namespace corvexa::platform::pulse {

// A sound server error code as the error detail of a failed call.
std::string detail(int err);

class Link {
  public:
    using Stage = AudioSessionsFailure::Stage;
    using Clock = std::chrono::steady_clock;
    // The steps of a connection attempt: connect, ask the server for its default sink's
    // name, look that sink up, list the streams on it.
    enum class Step { Connect, ServerInfo, DefaultSink, ListInputs };
    static Stage stage_of(Step step);
    // One request on a connection that is up.
    static constexpr std::chrono::milliseconds kCallTimeout{500};

    // What the connection carries. Called on the loop's thread or with the lock held.
    class Carried {
      public:
        // The context is up and subscribed; the attempt's steps from ServerInfo on are the
        // carried side's, which ends them with synced() or fail().
        virtual void connected() = 0;
        virtual void heard(pa_subscription_event_type_t type, std::uint32_t index) = 0;
        // The connection went down: what was heard on it goes too.
        virtual void dropped() = 0;

      protected:
        ~Carried() = default;
    };

    // The loop's lock, which every call below but the constructor's needs.
    class Lock {
      public:
        explicit Lock(Link& link) : ml_(link.ml_) { pa_threaded_mainloop_lock(ml_); }
        ~Lock() { pa_threaded_mainloop_unlock(ml_); }
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

      private:
        pa_threaded_mainloop* ml_;
    };

    // Starts the loop's thread, which runs to the end of the process.
    Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;
    // Before the first call.
    void carry(Carried* carried) { carried_ = carried; }

    // A connection that is up, or the failure of the attempt this caller waited for. Callers
    // that arrive while an attempt is under way share it instead of starting their own.
    Result<void> ready(Stage& failed_stage);
    bool up() const { return state_ == State::Ready; }
    bool syncing() const { return state_ == State::Syncing; }
    // Whether a callback of `c` is of the current connection, and that connection not down.
    bool current(const pa_context* c) const { return c == ctx_ && state_ != State::Down; }
    pa_context* context() const { return ctx_; }
    Step step() const { return step_; }
    void reach(Step step) { step_ = step; }
    // The attempt's last step is done: the connection is up.
    void synced();
    // Brings the connection down, the carried side's copy with it, and wakes every waiter.
    void fail(Step step, int error);
    int context_error() const;
    void wake() { pa_threaded_mainloop_signal(ml_, 0); }

    // Waits for one request of the caller, `*success` (when given) its outcome. A server that
    // does not answer within the call time-out is taken for hung: the connection goes down.
    Result<void> run(pa_operation* op, const int* success);
    // Waits on the loop's condition until `done` or the deadline. The timer of the round is
    // kept in `*timer`, where the loop's own callbacks may free it as soon as what is waited for
    // is done (see run).
    template <class Done>
    bool wait_until(Clock::time_point deadline, Done done, pa_time_event** timer = nullptr);

  private:
    // Where the connection stands; `Down` holds the failure that brought it down.
    enum class State { Down, Connecting, Syncing, Ready };

    void start_attempt();
    void arm_wake(pa_time_event** timer, Clock::duration left);

    static void on_state(pa_context* c, void* self);
    static void on_event(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index,
                         void* self);
    static void on_attempt_timeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*,
                                   void* self);

    pa_threaded_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;  // the current connection, or the last one that went down
    State state_ = State::Down;
    Step step_ = Step::Connect;     // where a connection attempt is
    std::uint64_t generation_ = 0;  // one per connection attempt
    pa_time_event* attempt_timer_ = nullptr;
    std::optional<AudioSessionsFailure> last_failure_;
    Carried* carried_ = nullptr;
};

// A timer wakes the wait at the deadline; it is set afresh each round because it runs on the
// wall clock, which may jump.
template <class Done>
bool Link::wait_until(Clock::time_point deadline, Done done, pa_time_event** timer) {
    pa_time_event* own = nullptr;
    if (!timer) timer = &own;
    while (!done()) {
        auto now = Clock::now();
        if (now >= deadline) return false;
        arm_wake(timer, deadline - now);
        pa_threaded_mainloop_wait(ml_);
        if (*timer) pa_threaded_mainloop_get_api(ml_)->time_free(*timer);
        *timer = nullptr;
    }
    return true;
}

}  // namespace corvexa::platform::pulse
