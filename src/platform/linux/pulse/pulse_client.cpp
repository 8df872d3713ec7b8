#include "platform/linux/pulse/pulse_client.h"

#include <pulse/utf8.h>

#include <cstdlib>

#include "platform/error_detail.h"

namespace corvexa::platform::pulse {

namespace {

// Connecting and reading the server's first description of its streams.
constexpr std::chrono::milliseconds kAttemptBudget{1500};
// One request on a connection that is up.
constexpr std::chrono::milliseconds kCallTimeout{500};

std::string detail(int err) {
    return system_error_detail(std::to_string(err), pa_strerror(err));
}

// A property as text; text that is not valid UTF-8 is no text at all.
std::string prop(const pa_proplist* p, const char* key) {
    const char* v = pa_proplist_gets(p, key);
    if (!v || !pa_utf8_valid(v)) return {};
    return v;
}

InputRow row_of(const pa_sink_input_info& i) {
    InputRow r;
    r.index = i.index;
    r.sink = i.sink;
    r.corked = i.corked != 0;
    r.mute = i.mute != 0;
    r.volume = i.volume;
    std::string pid = prop(i.proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!pid.empty()) {
        char* end = nullptr;
        unsigned long v = std::strtoul(pid.c_str(), &end, 10);
        if (end && *end == '\0' && v <= UINT32_MAX) r.pid = static_cast<std::uint32_t>(v);
    }
    r.binary = prop(i.proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    r.app_name = prop(i.proplist, PA_PROP_APPLICATION_NAME);
    r.role = prop(i.proplist, PA_PROP_MEDIA_ROLE);
    r.serial = prop(i.proplist, "object.serial");
    return r;
}

void wake(pa_threaded_mainloop* ml) {
    pa_threaded_mainloop_signal(ml, 0);
}

void wake_on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* ml) {
    wake(static_cast<pa_threaded_mainloop*>(ml));
}

timeval wall_clock_in(std::chrono::microseconds from_now) {
    timeval tv{};
    pa_gettimeofday(&tv);
    pa_timeval_add(&tv, static_cast<pa_usec_t>(from_now.count()));
    return tv;
}

}  // namespace

class Client::Lock {
  public:
    explicit Lock(Client& c) : ml_(c.ml_) { pa_threaded_mainloop_lock(ml_); }
    ~Lock() { pa_threaded_mainloop_unlock(ml_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

  private:
    pa_threaded_mainloop* ml_;
};

Client& Client::get() {
    static Client* c = new Client();  // the sound server's thread runs to the end
    return *c;
}

Client::Client() {
    ml_ = pa_threaded_mainloop_new();
    pa_threaded_mainloop_set_name(ml_, "corvexa-pulse");
    pa_threaded_mainloop_start(ml_);
}

// Waits on the loop's condition until `done` or the deadline. A timer wakes the wait at the
// deadline; it is set afresh each round because it runs on the wall clock, which may jump.
// The timer of the round is kept in `*timer`, where the loop's own callbacks may free it as soon
// as what is waited for is done (see run).
template <class Done>
bool Client::wait_until(Clock::time_point deadline, Done done, pa_time_event** timer) {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(ml_);
    pa_time_event* own = nullptr;
    if (!timer) timer = &own;
    while (!done()) {
        auto now = Clock::now();
        if (now >= deadline) return false;
        auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - now);
        timeval at = wall_clock_in(left + std::chrono::milliseconds(1));
        *timer = api->time_new(api, &at, &wake_on_timer, ml_);
        pa_threaded_mainloop_wait(ml_);
        if (*timer) api->time_free(*timer);
        *timer = nullptr;
    }
    return true;
}

int Client::context_error() const {
    if (!ctx_) return PA_ERR_CONNECTIONTERMINATED;
    int err = pa_context_errno(ctx_);
    return err == PA_OK ? PA_ERR_UNKNOWN : err;
}

// Each step is reported as the port's stage at the same place of reaching the session list.
Client::Stage Client::stage_of(Step step) {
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

// A connection that is up, or the failure of the attempt this caller waited for. Callers that
// arrive while an attempt is under way share it instead of starting their own.
Result<void> Client::ready(Stage& failed_stage) {
    if (link_ == Link::Ready) return {};
    auto deadline = Clock::now() + kAttemptBudget + std::chrono::milliseconds(100);
    if (link_ == Link::Down) start_attempt();
    const std::uint64_t mine = generation_;
    wait_until(deadline,
               [&] { return generation_ != mine || link_ == Link::Ready || link_ == Link::Down; });
    if (generation_ == mine && link_ == Link::Ready) return {};
    if (generation_ == mine && link_ != Link::Down) fail_link(step_, PA_ERR_TIMEOUT);
    AudioSessionsFailure f = last_failure_.value_or(
        AudioSessionsFailure{stage_of(Step::Connect), detail(PA_ERR_UNKNOWN)});
    failed_stage = f.stage;
    return make_error(std::move(f.detail));
}

void Client::start_attempt() {
    if (ctx_) {
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_set_subscribe_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);
        pa_context_unref(ctx_);
        ctx_ = nullptr;
    }
    ++generation_;
    step_ = Step::Connect;
    link_ = Link::Connecting;
    pa_proplist* pl = pa_proplist_new();
    pa_proplist_sets(pl, PA_PROP_APPLICATION_NAME, "Corvexa");
    ctx_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(ml_), "Corvexa", pl);
    pa_proplist_free(pl);
    if (!ctx_) {
        fail_link(Step::Connect, PA_ERR_INTERNAL);
        return;
    }
    pa_context_set_state_callback(ctx_, &Client::on_state, this);
    pa_context_set_subscribe_callback(ctx_, &Client::on_event, this);
    if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        fail_link(Step::Connect, context_error());
        return;
    }
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(ml_);
    timeval at = wall_clock_in(kAttemptBudget);
    attempt_timer_ = api->time_new(api, &at, &Client::on_attempt_timeout, this);
}

// Brings the connection down: the streams and meters go with it and every waiter wakes.
void Client::fail_link(Step step, int error) {
    if (link_ == Link::Down) return;
    link_ = Link::Down;
    last_failure_ = AudioSessionsFailure{stage_of(step), detail(error)};
    if (attempt_timer_) {
        pa_threaded_mainloop_get_api(ml_)->time_free(attempt_timer_);
        attempt_timer_ = nullptr;
    }
    meters_.close_all();
    inputs_.clear();
    pending_ = 0;
    default_sink_name_.clear();
    default_sink_ = monitor_source_ = PA_INVALID_INDEX;
    sink_error_ = PA_OK;
    if (ctx_) {
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_set_subscribe_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);  // the context itself is freed by the next attempt
    }
    wake(ml_);
}

void Client::on_attempt_timeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*,
                                void* user) {
    auto* self = static_cast<Client*>(user);
    if (self->attempt_timer_ == e) self->attempt_timer_ = nullptr;
    api->time_free(e);
    if (self->link_ == Link::Connecting || self->link_ == Link::Syncing)
        self->fail_link(self->step_, PA_ERR_TIMEOUT);
}

void Client::on_state(pa_context* c, void* user) {
    auto* self = static_cast<Client*>(user);
    if (!self->current(c)) return;
    switch (pa_context_get_state(c)) {
        case PA_CONTEXT_READY:
            if (self->link_ != Link::Connecting) return;
            self->link_ = Link::Syncing;
            if (auto* op = pa_context_subscribe(
                    c,
                    static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SINK_INPUT |
                                                        PA_SUBSCRIPTION_MASK_SINK |
                                                        PA_SUBSCRIPTION_MASK_SERVER),
                    nullptr, nullptr))
                pa_operation_unref(op);
            self->step_ = Step::ServerInfo;
            self->query_server();
            return;
        case PA_CONTEXT_FAILED:
        case PA_CONTEXT_TERMINATED:
            self->fail_link(self->link_ == Link::Ready ? Step::Connect : self->step_,
                            self->context_error());
            return;
        default:
            return;
    }
}

// The server's default sink by name; while the first listing is under way, its next step.
void Client::query_server() {
    auto* op = pa_context_get_server_info(
        ctx_,
        [](pa_context* c, const pa_server_info* i, void* user) {
            auto* self = static_cast<Client*>(user);
            if (!self->current(c)) return;
            self->answered();
            if (!i) {
                if (self->link_ == Link::Syncing)
                    self->fail_link(self->step_, self->context_error());
                return;
            }
            std::string name = i->default_sink_name ? i->default_sink_name : "";
            bool changed = name != self->default_sink_name_;
            self->default_sink_name_ = name;
            if (self->link_ == Link::Syncing && self->step_ == Step::ServerInfo) {
                self->step_ = Step::DefaultSink;
                self->query_sink();
            } else if (changed && self->link_ == Link::Ready) {
                self->query_sink();
            }
        },
        this);
    track(op);
}

// A query whose answer the current request waits for; one that could not even be sent
// ends a connection attempt at the stage it was in.
void Client::track(pa_operation* op) {
    if (op) {
        ++pending_;
        pa_operation_unref(op);
    } else if (link_ == Link::Syncing) {
        fail_link(step_, context_error());
    }
}

void Client::query_sink() {
    if (default_sink_name_.empty()) {
        default_sink_ = monitor_source_ = PA_INVALID_INDEX;
        rewatch_all();
        if (link_ == Link::Syncing && step_ == Step::DefaultSink) list_inputs();
        return;
    }
    auto* op = pa_context_get_sink_info_by_name(
        ctx_, default_sink_name_.c_str(),
        [](pa_context* c, const pa_sink_info* i, int eol, void* user) {
            auto* self = static_cast<Client*>(user);
            if (!self->current(c)) return;
            if (eol == 0 && i) {
                if (i->index != self->default_sink_ || i->monitor_source != self->monitor_source_)
                    self->meters_.close_all();
                self->default_sink_ = i->index;
                self->monitor_source_ = i->monitor_source;
                self->sink_error_ = PA_OK;
                return;
            }
            self->answered();
            // A name the server does not know ends the list with an error and no entry.
            if (eol < 0) {
                self->meters_.close_all();
                self->default_sink_ = self->monitor_source_ = PA_INVALID_INDEX;
                self->sink_error_ = self->context_error();
            }
            self->rewatch_all();
            if (self->link_ == Link::Syncing && self->step_ == Step::DefaultSink)
                self->list_inputs();
        },
        this);
    track(op);
}

void Client::list_inputs() {
    step_ = Step::ListInputs;
    auto* op = pa_context_get_sink_input_info_list(
        ctx_,
        [](pa_context* c, const pa_sink_input_info* i, int eol, void* user) {
            auto* self = static_cast<Client*>(user);
            if (!self->current(c) || self->link_ != Link::Syncing) return;
            if (eol < 0) {
                self->fail_link(Step::ListInputs, self->context_error());
                return;
            }
            if (eol == 0 && i) {
                self->apply_input(*i);
                return;
            }
            self->link_ = Link::Ready;
            if (self->attempt_timer_) {
                pa_threaded_mainloop_get_api(self->ml_)->time_free(self->attempt_timer_);
                self->attempt_timer_ = nullptr;
            }
            wake(self->ml_);
        },
        this);
    if (op)
        pa_operation_unref(op);
    else
        fail_link(step_, context_error());
}

void Client::apply_input(const pa_sink_input_info& info) {
    InputRow row = row_of(info);
    meters_.want(ctx_, monitor_source_, row.index, row.sink == default_sink_ && !row.corked);
    inputs_[row.index] = std::move(row);
}

void Client::remove_input(std::uint32_t index) {
    meters_.want(ctx_, monitor_source_, index, false);
    inputs_.erase(index);
}

void Client::rewatch_all() {
    for (const auto& [index, row] : inputs_)
        meters_.want(ctx_, monitor_source_, index, row.sink == default_sink_ && !row.corked);
}

void Client::on_event(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index,
                      void* user) {
    auto* self = static_cast<Client*>(user);
    if (!self->current(c)) return;
    auto facility = t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
    auto type = t & PA_SUBSCRIPTION_EVENT_TYPE_MASK;
    if (facility == PA_SUBSCRIPTION_EVENT_SERVER) {
        self->query_server();
        return;
    }
    if (facility == PA_SUBSCRIPTION_EVENT_SINK) {
        // A sink came, went or changed: the default one may be among them.
        if (self->link_ == Link::Ready) self->query_sink();
        return;
    }
    if (facility != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
    if (type == PA_SUBSCRIPTION_EVENT_REMOVE) {
        self->remove_input(index);
        return;
    }
    auto* op = pa_context_get_sink_input_info(
        c, index,
        [](pa_context* c, const pa_sink_input_info* i, int eol, void* user) {
            auto* self = static_cast<Client*>(user);
            if (!self->current(c)) return;
            if (eol == 0 && i)
                self->apply_input(*i);
            else
                self->answered();
        },
        self);
    if (op) {
        ++self->pending_;
        pa_operation_unref(op);
    }
}

void Client::answered() {
    if (pending_ > 0 && --pending_ == 0) wake(ml_);
}

// Once the server answers a request sent now, it has sent every change event of before; once
// the descriptions those events asked for are in too, the copy is as current as a listing.
Result<void> Client::catch_up() {
    auto* op =
        pa_context_get_server_info(ctx_, [](pa_context*, const pa_server_info*, void*) {}, nullptr);
    if (auto r = run(op, nullptr); !r) return r;
    return settle_pending();
}

// Waits for the descriptions that change events asked for; nothing to wait for most of the time.
Result<void> Client::settle_pending() {
    if (pending_ == 0) return {};
    if (!wait_until(Clock::now() + kCallTimeout,
                    [&] { return pending_ == 0 || link_ != Link::Ready; })) {
        fail_link(Step::Connect, PA_ERR_TIMEOUT);
        return make_error(detail(PA_ERR_TIMEOUT));
    }
    if (link_ != Link::Ready) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    return {};
}

// Waits for one request of the caller. A server that does not answer within the time limit
// is taken for hung: the connection goes down, so that the next call connects afresh.
Result<void> Client::run(pa_operation* op, const int* success) {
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
            wake(watch->ml);
        },
        &watch);
    bool answered = wait_until(
        Clock::now() + kCallTimeout,
        [&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; }, &watch.timer);
    bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    if (!done) pa_operation_cancel(op);
    pa_operation_set_state_callback(op, nullptr, nullptr);
    pa_operation_unref(op);
    if (!answered) {
        fail_link(Step::Connect, PA_ERR_TIMEOUT);
        return make_error(detail(PA_ERR_TIMEOUT));
    }
    if (!done)
        return make_error(
            detail(link_ == Link::Down ? PA_ERR_CONNECTIONTERMINATED : context_error()));
    if (success && !*success) return make_error(detail(context_error()));
    return {};
}

InputList Client::default_sink_inputs(bool ask_server) {
    Lock lock(*this);
    Stage stage = stage_of(Step::Connect);
    if (auto r = ready(stage); !r) return AudioSessionsFailure{stage, r.error()};
    if (auto r = ask_server ? catch_up() : settle_pending(); !r)
        return AudioSessionsFailure{stage_of(Step::ListInputs), r.error()};
    if (default_sink_name_.empty())
        return AudioSessionsFailure{stage_of(Step::ServerInfo), detail(PA_ERR_NOENTITY)};
    if (default_sink_ == PA_INVALID_INDEX)
        return AudioSessionsFailure{stage_of(Step::DefaultSink),
                                    detail(sink_error_ == PA_OK ? PA_ERR_NOENTITY : sink_error_)};
    std::vector<InputRow> out;
    for (const auto& [index, row] : inputs_)
        if (row.sink == default_sink_) out.push_back(row);
    return out;
}

Result<std::optional<InputRow>> Client::read_input(std::uint32_t index) {
    Lock lock(*this);
    if (link_ != Link::Ready) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    struct Query {
        std::optional<InputRow> row;
        int ok = 1;
    } q;
    auto* op = pa_context_get_sink_input_info(
        ctx_, index,
        [](pa_context*, const pa_sink_input_info* i, int eol, void* user) {
            auto* q = static_cast<Query*>(user);
            if (eol == 0 && i) q->row = row_of(*i);
        },
        &q);
    if (auto r = run(op, nullptr); !r) return r.take_error();
    if (q.row) {
        // The change's own event follows; the copy is current already.
        meters_.want(ctx_, monitor_source_, q.row->index,
                     q.row->sink == default_sink_ && !q.row->corked);
        inputs_[q.row->index] = *q.row;
    }
    return q.row;
}

Result<void> Client::set_volume(std::uint32_t index, const pa_cvolume& volume) {
    Lock lock(*this);
    if (link_ != Link::Ready) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    int ok = 1;
    auto* op = pa_context_set_sink_input_volume(
        ctx_, index, &volume, [](pa_context*, int s, void* u) { *static_cast<int*>(u) = s; }, &ok);
    return run(op, &ok);
}

Result<void> Client::set_mute(std::uint32_t index, bool mute) {
    Lock lock(*this);
    if (link_ != Link::Ready) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    int ok = 1;
    auto* op = pa_context_set_sink_input_mute(
        ctx_, index, mute, [](pa_context*, int s, void* u) { *static_cast<int*>(u) = s; }, &ok);
    return run(op, &ok);
}

std::shared_ptr<const PeakMeter> Client::meter(std::uint32_t index) {
    Lock lock(*this);
    return meters_.of(index);
}

}  // namespace corvexa::platform::pulse
