/*
 * Lists the default sink's streams as audio sessions, grouped per process, and lets callers read
 * and change their volume and mute. One process-wide Client owns a threaded main loop and a
 * context. Each request takes the loop's lock, reconnects through ensure_ready if the context is
 * not ready, sends an operation and blocks in finish until it ends or times out. sessions() finds
 * the default sink, drops the peak monitors when that sink changes, lists the inputs, keeps one
 * monitor stream per sounding input and wraps each group in a PulseSession. Sink-input events keep
 * the monitors in step between listings, and sessions reread their rows after their own writes.
 */
#include "platform/linux/pulse_sessions.h"

#include <pulse/pulseaudio.h>
#include <pulse/rtclock.h>
#include <pulse/utf8.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <tuple>

#include "platform/error_detail.h"
#include "platform/process_image_name.h"

namespace corvexa::platform::pulse {

namespace {

// How long ensure_ready waits for the context to become ready; kCallTimeout is what finish allows
// one operation.
constexpr std::chrono::milliseconds kConnectTimeout{1000};
constexpr std::chrono::milliseconds kCallTimeout{500};
// A reading counts in recent() only if taken within this many milliseconds; at 25 readings a
// second (40 ms apart), two or three fall inside it.
constexpr std::uint32_t kPeakWindowMs = 100;
constexpr std::uint32_t kPeakRate = 25;  // readings a second; plenty for "is it sounding"

std::string detail(int err) {
    return system_error_detail(std::to_string(err), pa_strerror(err));
}

std::uint32_t now_ms() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms) | 1u;  // never 0, which marks an empty slot
}

// The recent peaks of one stream, written by the sound server's thread and read by anyone.
struct Monitor {
    pa_stream* stream = nullptr;
    // A ring of four slots, each holding a peak's float bits in the high 32 bits and its time
    // stamp in the low 32, so one atomic store publishes both and a reader never pairs a peak with
    // another reading's time.
    std::atomic<std::uint64_t> slots[4] = {};
    std::atomic<std::uint32_t> next{0};

    void record(float peak) {
        std::uint32_t bits;
        std::memcpy(&bits, &peak, sizeof bits);
        // next only grows, and modulo 4 steps round the ring, so the slots hold the last four
        // readings, about 160 ms at the meter's rate.
        slots[next.fetch_add(1) % 4].store((std::uint64_t(bits) << 32) | now_ms());
    }
    float recent() const {
        std::uint32_t now = now_ms();
        float best = 0.0f;
        for (const auto& s : slots) {
            std::uint64_t v = s.load();
            auto t = static_cast<std::uint32_t>(v);
            // Unsigned subtraction keeps the age right across the 32-bit wrap: now 5 and t
            // 4294967290 give 11 ms. Empty slots and readings older than the window are skipped,
            // so a stream that went quiet reports 0.
            if (t == 0 || now - t > kPeakWindowMs) continue;
            auto bits = static_cast<std::uint32_t>(v >> 32);
            float p;
            std::memcpy(&p, &bits, sizeof p);
            best = std::max(best, p);
        }
        return best;
    }
};

struct InputRow {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    bool corked = false;
    bool mute = false;
    pa_cvolume volume{};
    std::uint32_t pid = 0;
    std::string binary, app_name, role, serial;
};

// A property as text; text that is not valid UTF-8 is no text at all.
std::string prop(const pa_proplist* p, const char* key) {
    const char* v = pa_proplist_gets(p, key);
    if (!v || !pa_utf8_valid(v)) return {};
    return v;
}

InputRow row_of(const pa_sink_input_info* i) {
    InputRow r;
    r.index = i->index;
    r.sink = i->sink;
    r.corked = i->corked != 0;
    r.mute = i->mute != 0;
    r.volume = i->volume;
    // The pid property is text; a value with trailing characters, such as "123x", leaves pid at 0.
    std::string pid = prop(i->proplist, PA_PROP_APPLICATION_PROCESS_ID);
    if (!pid.empty()) {
        char* end = nullptr;
        unsigned long v = std::strtoul(pid.c_str(), &end, 10);
        if (end && *end == '\0' && v <= UINT32_MAX) r.pid = static_cast<std::uint32_t>(v);
    }
    r.binary = prop(i->proplist, PA_PROP_APPLICATION_PROCESS_BINARY);
    r.app_name = prop(i->proplist, PA_PROP_APPLICATION_NAME);
    r.role = prop(i->proplist, PA_PROP_MEDIA_ROLE);
    r.serial = prop(i->proplist, "object.serial");
    return r;
}

class Client {
  public:
    static Client& get() {
        static Client* c = new Client();  // the sound server's thread runs to the end
        return *c;
    }

    // Scoped hold of the main loop's lock, taken by each public entry before it touches the
    // context.
    class Lock {
      public:
        explicit Lock(Client& c) : ml_(c.ml_) { pa_threaded_mainloop_lock(ml_); }
        ~Lock() { pa_threaded_mainloop_unlock(ml_); }

      private:
        pa_threaded_mainloop* ml_;
    };

    // With the lock held.
    Result<void> ensure_ready() {
        // A ready context is reused; any other state, including a failed one or none at all, is
        // torn down with its monitors and rebuilt.
        if (ctx_ && pa_context_get_state(ctx_) == PA_CONTEXT_READY) return {};
        drop_context();
        pa_proplist* pl = pa_proplist_new();
        pa_proplist_sets(pl, PA_PROP_APPLICATION_NAME, "Corvexa");
        ctx_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(ml_), "Corvexa", pl);
        pa_proplist_free(pl);
        if (!ctx_) return make_error(detail(PA_ERR_INTERNAL));
        // The state callback only wakes the waiter; wait rechecks the state itself.
        pa_context_set_state_callback(
            ctx_,
            [](pa_context*, void* ml) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(ml), 0);
            },
            ml_);
        if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            int err = pa_context_errno(ctx_);
            drop_context();
            return make_error(detail(err));
        }
        wait(
            [&] {
                // Stops waiting once ready or once the state is failed or terminated; a state
                // still connecting waits up to the one-second limit.
                return !PA_CONTEXT_IS_GOOD(pa_context_get_state(ctx_)) ||
                       pa_context_get_state(ctx_) == PA_CONTEXT_READY;
            },
            kConnectTimeout);
        if (pa_context_get_state(ctx_) != PA_CONTEXT_READY) {
            int err = pa_context_errno(ctx_);
            // A time-out sets no context error, so it is reported as PA_ERR_TIMEOUT.
            if (err == PA_OK) err = PA_ERR_TIMEOUT;
            drop_context();
            return make_error(detail(err));
        }
        pa_context_set_subscribe_callback(ctx_, &Client::on_event, this);
        // Sink-input events only; the subscribe request is not waited for, and the context counts
        // as ready whatever its answer.
        if (auto* op =
                pa_context_subscribe(ctx_, PA_SUBSCRIPTION_MASK_SINK_INPUT, nullptr, nullptr))
            pa_operation_unref(op);
        return {};
    }

    AudioSessionList sessions();
    Result<std::vector<InputRow>> inputs();               // lock held
    Result<void> finish(pa_operation* op, int* success);  // lock held
    pa_context* context() const { return ctx_; }

    // Only inputs that have a monitor right now are included, so the result can be shorter than
    // indices.
    std::vector<std::shared_ptr<Monitor>> monitors_of(const std::vector<std::uint32_t>& indices) {
        std::vector<std::shared_ptr<Monitor>> out;
        for (auto i : indices)
            if (auto it = monitors_.find(i); it != monitors_.end()) out.push_back(it->second);
        return out;
    }

  private:
    Client() {
        ml_ = pa_threaded_mainloop_new();
        pa_threaded_mainloop_set_name(ml_, "corvexa-pulse");
        pa_threaded_mainloop_start(ml_);
    }

    template <class Done>
    void wait(Done done, std::chrono::milliseconds limit) {
        auto deadline = std::chrono::steady_clock::now() + limit;
        // A one-shot timer on the loop signals at the deadline, so pa_threaded_mainloop_wait
        // returns even when nothing else happens; each wake-up rechecks done and the steady-clock
        // deadline.
        pa_time_event* timer = pa_context_rttime_new(
            ctx_, pa_rtclock_now() + static_cast<pa_usec_t>(limit.count()) * 1000,
            [](pa_mainloop_api*, pa_time_event*, const struct timeval*, void* ml) {
                pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(ml), 0);
            },
            ml_);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            pa_threaded_mainloop_wait(ml_);
        if (timer) pa_threaded_mainloop_get_api(ml_)->time_free(timer);
    }

    void drop_context() {
        // Monitors are streams of this context, so they are closed before it goes away.
        for (auto& [i, m] : monitors_) close(*m);
        monitors_.clear();
        if (!ctx_) return;
        pa_context_set_state_callback(ctx_, nullptr, nullptr);
        pa_context_set_subscribe_callback(ctx_, nullptr, nullptr);
        pa_context_disconnect(ctx_);
        pa_context_unref(ctx_);
        ctx_ = nullptr;
    }

    static void close(Monitor& m) {
        if (!m.stream) return;
        pa_stream_set_read_callback(m.stream, nullptr, nullptr);
        pa_stream_disconnect(m.stream);
        pa_stream_unref(m.stream);
        m.stream = nullptr;
    }

    // Runs on the loop's thread: for each fragment it can read it records the largest absolute
    // sample as one reading. A failed or empty peek ends the loop; a hole (data null with a
    // length) is dropped without a reading.
    static void on_read(pa_stream* s, std::size_t, void* user) {
        auto* m = static_cast<Monitor*>(user);
        while (pa_stream_readable_size(s) > 0) {
            const void* data = nullptr;
            std::size_t len = 0;
            if (pa_stream_peek(s, &data, &len) < 0 || len == 0) return;
            if (data) {
                float peak = 0.0f;
                const auto* f = static_cast<const float*>(data);
                for (std::size_t k = 0; k < len / sizeof(float); ++k)
                    peak = std::max(peak, std::fabs(f[k]));
                m->record(peak);
            }
            pa_stream_drop(s);
        }
    }

    // Keeps one monitor per sounding stream of the default sink (lock held, or on the
    // server's thread).
    void watch(std::uint32_t index, bool wanted) {
        auto it = monitors_.find(index);
        if (!wanted) {
            if (it != monitors_.end()) {
                close(*it->second);
                monitors_.erase(it);
            }
            return;
        }
        if (it != monitors_.end() || monitor_source_ == PA_INVALID_INDEX || !ctx_) return;
        // One channel of native-endian floats at 25 frames a second; with PEAK_DETECT each frame
        // the server sends is the peak over its interval.
        pa_sample_spec ss{PA_SAMPLE_FLOAT32NE, kPeakRate, 1};
        pa_stream* s = pa_stream_new(ctx_, "Corvexa peak", &ss, nullptr);
        if (!s) return;
        auto m = std::make_shared<Monitor>();
        m->stream = s;
        // Records only the given sink input's audio from the sink's monitor source.
        pa_stream_set_monitor_stream(s, index);
        pa_stream_set_read_callback(s, &Client::on_read, m.get());
        pa_buffer_attr attr;
        // Fields left at -1 ask the server for its defaults; only fragsize is set, to one float,
        // so each read brings a single reading with little delay.
        std::memset(&attr, 0xff, sizeof attr);
        attr.fragsize = sizeof(float);
        char dev[16];
        std::snprintf(dev, sizeof dev, "%u", monitor_source_);
        // DONT_MOVE keeps the meter from following to another source, and
        // DONT_INHIBIT_AUTO_SUSPEND keeps it from holding an idle sink awake.
        auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                                    PA_STREAM_ADJUST_LATENCY |
                                                    PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
        if (pa_stream_connect_record(s, dev, &attr, flags) < 0) {
            close(*m);
            return;
        }
        // Stored only after a successful connect; a failed stream is closed and the input stays
        // without a meter until a later event or listing tries again.
        monitors_[index] = std::move(m);
    }

    static void on_event(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index,
                         void* user) {
        auto* self = static_cast<Client*>(user);
        if ((t & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) != PA_SUBSCRIPTION_EVENT_SINK_INPUT) return;
        // A removed input only loses its meter; new and changed inputs are described again to
        // decide whether they sound on the default sink.
        if ((t & PA_SUBSCRIPTION_EVENT_TYPE_MASK) == PA_SUBSCRIPTION_EVENT_REMOVE) {
            self->watch(index, false);
            return;
        }
        auto* op = pa_context_get_sink_input_info(
            c, index,
            [](pa_context*, const pa_sink_input_info* i, int eol, void* user) {
                if (eol || !i) return;
                auto* self = static_cast<Client*>(user);
                // Compares against default_sink_ as sessions() last set it: a moved or corked
                // stream loses its meter, a newly sounding one gains one.
                self->watch(i->index, i->sink == self->default_sink_ && !i->corked);
            },
            self);
        if (op) pa_operation_unref(op);
    }

  public:
    pa_threaded_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;
    std::map<std::uint32_t, std::shared_ptr<Monitor>> monitors_;
    // Indexes from the last sessions() call, PA_INVALID_INDEX before it; watch opens no meters
    // while the monitor source is unknown.
    std::uint32_t default_sink_ = PA_INVALID_INDEX;
    std::uint32_t monitor_source_ = PA_INVALID_INDEX;

    // Makes the meters match one full listing: closes those of inputs no longer sounding on the
    // default sink, then opens the missing ones, leaving existing meters as they are.
    void reconcile(const std::vector<InputRow>& rows) {
        std::set<std::uint32_t> sounding;
        for (const auto& r : rows)
            if (r.sink == default_sink_ && !r.corked) sounding.insert(r.index);
        std::vector<std::uint32_t> stale;
        for (auto& [i, m] : monitors_)
            if (!sounding.count(i)) stale.push_back(i);
        for (auto i : stale) watch(i, false);
        for (auto i : sounding) watch(i, true);
    }

    template <class Done>
    void wait_for(Done done) {
        wait(done, kCallTimeout);
    }
};

// A null op means the request could not be sent, reported with the context's error. An op still
// running after the call time-out is cancelled and reported as a time-out; a finished op whose
// success cell reads 0 is reported with the context's error.
Result<void> Client::finish(pa_operation* op, int* success) {
    if (!op) return make_error(detail(pa_context_errno(ctx_)));
    pa_operation_set_state_callback(
        op,
        [](pa_operation*, void* ml) {
            pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(ml), 0);
        },
        ml_);
    wait_for([&] { return pa_operation_get_state(op) != PA_OPERATION_RUNNING; });
    bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    if (!done) pa_operation_cancel(op);
    pa_operation_unref(op);
    if (!done) return make_error(detail(PA_ERR_TIMEOUT));
    if (success && !*success) return make_error(detail(pa_context_errno(ctx_)));
    return {};
}

// Lists every sink input, not just the default sink's; an error end marker (eol < 0) clears ok so
// that finish reports the failure.
Result<std::vector<InputRow>> Client::inputs() {
    struct Query {
        std::vector<InputRow> rows;
        bool failed = false;
        int* success = nullptr;
    } q;
    int ok = 1;
    q.success = &ok;
    auto* op = pa_context_get_sink_input_info_list(
        ctx_,
        [](pa_context*, const pa_sink_input_info* i, int eol, void* user) {
            auto* q = static_cast<Query*>(user);
            if (eol < 0) *q->success = 0;
            if (eol == 0 && i) q->rows.push_back(row_of(i));
        },
        &q);
    if (auto r = finish(op, &ok); !r) return r.take_error();
    return std::move(q.rows);
}

// One group's streams from a listing, sorted by index, with the meters they had then. rows_ is
// never empty as sessions() builds it; the front row, the lowest index, speaks for the group's
// identity, while volume and mute cover every row.
class PulseSession final : public AudioSession {
  public:
    PulseSession(std::vector<InputRow> rows, std::vector<std::shared_ptr<Monitor>> monitors)
        : rows_(std::move(rows)), monitors_(std::move(monitors)) {
        std::sort(rows_.begin(), rows_.end(),
                  [](const InputRow& a, const InputRow& b) { return a.index < b.index; });
    }

    Result<AudioSessionState> state() override {
        for (const auto& r : rows_)
            if (!r.corked) return AudioSessionState::Active;
        return AudioSessionState::Inactive;
    }
    bool is_system_sounds() override { return rows_.front().role == "event"; }
    std::uint32_t process_id() override { return rows_.front().pid; }
    std::optional<std::string> image_name() override {
        // The stream's own claim first: a sandboxed player's pid belongs to another namespace.
        if (!rows_.front().binary.empty()) return rows_.front().binary;
        return process_image_name(rows_.front().pid);
    }
    std::string session_identifier() override {
        return rows_.front().binary + "|" + rows_.front().app_name;
    }
    // Index 42 with serial 317 gives "42:317"; without a serial, just "42".
    std::string instance_identifier() override {
        std::string id = std::to_string(rows_.front().index);
        if (!rows_.front().serial.empty()) id += ":" + rows_.front().serial;
        return id;
    }
    // The loudest recent reading over the group's meters; 0 when none are sounding or none exist.
    Result<float> peak() override {
        float best = 0.0f;
        for (const auto& m : monitors_) best = std::max(best, m->recent());
        return best;
    }
    // The loudest channel of the loudest stream as a fraction of normal volume, where
    // PA_VOLUME_NORM is 1.0; a boosted stream can report more.
    Result<float> master_volume() override {
        if (auto r = refresh(); !r) return r.take_error();
        pa_volume_t top = PA_VOLUME_MUTED;
        for (const auto& r : rows_) top = std::max(top, pa_cvolume_max(&r.volume));
        return static_cast<float>(static_cast<double>(top) / PA_VOLUME_NORM);
    }
    Result<void> set_master_volume(float level) override {
        if (auto r = refresh(); !r) return r.take_error();
        // Clamped to 0..1, so no stream is raised past normal here; 0.5 becomes lround(0.5 *
        // 65536) = 32768.
        double scaled = std::clamp(static_cast<double>(level), 0.0, 1.0) * PA_VOLUME_NORM;
        auto target = static_cast<pa_volume_t>(std::lround(scaled));
        auto& c = Client::get();
        Client::Lock lock(c);
        if (auto r = c.ensure_ready(); !r) return r;
        for (auto& row : rows_) {
            pa_cvolume cv = row.volume;
            // Volumes with no valid channels are skipped; pa_cvolume_scale sets the loudest
            // channel to target and keeps the balance between channels.
            if (!pa_cvolume_valid(&cv)) continue;
            pa_cvolume_scale(&cv, target);
            int ok = 1;
            auto* op = pa_context_set_sink_input_volume(
                c.context(), row.index, &cv,
                [](pa_context*, int s, void* u) { *static_cast<int*>(u) = s; }, &ok);
            // Stops at the first failure; streams already changed keep their new volume.
            if (auto r = c.finish(op, &ok); !r) return r;
        }
        // Cached volumes no longer match the server, so the next read goes back to it through
        // refresh.
        stale_ = true;
        return {};
    }
    Result<bool> muted() override {
        if (auto r = refresh(); !r) return r.take_error();
        for (const auto& r : rows_)
            if (!r.mute) return false;
        return true;
    }
    Result<void> set_muted(bool mute) override {
        auto& c = Client::get();
        Client::Lock lock(c);
        if (auto r = c.ensure_ready(); !r) return r;
        for (auto& row : rows_) {
            int ok = 1;
            auto* op = pa_context_set_sink_input_mute(
                c.context(), row.index, mute,
                [](pa_context*, int s, void* u) { *static_cast<int*>(u) = s; }, &ok);
            if (auto r = c.finish(op, &ok); !r) return r;
        }
        stale_ = true;
        return {};
    }

  private:
    // After a change, the state is read back from the server before it is reported.
    Result<void> refresh() {
        if (!stale_) return {};
        auto& c = Client::get();
        Client::Lock lock(c);
        if (auto r = c.ensure_ready(); !r) return r;
        auto rows = c.inputs();
        if (!rows) return rows.take_error();
        for (auto& mine : rows_)
            for (const auto& now : *rows)
                if (now.index == mine.index) {
                    mine.volume = now.volume;
                    mine.mute = now.mute;
                }
        stale_ = false;
        return {};
    }

    std::vector<InputRow> rows_;
    std::vector<std::shared_ptr<Monitor>> monitors_;
    bool stale_ = false;
};

// Stages in order: connecting, reading the default sink's name, finding that sink, listing the
// inputs; each failure names the stage it came from.
AudioSessionList Client::sessions() {
    using Stage = AudioSessionsFailure::Stage;
    Lock lock(*this);
    if (auto r = ensure_ready(); !r)
        return AudioSessionsFailure{Stage::CreateEnumerator, r.error()};

    struct Server {
        std::string default_sink;
    } server;
    auto* op = pa_context_get_server_info(
        ctx_,
        [](pa_context*, const pa_server_info* i, void* u) {
            if (i && i->default_sink_name)
                static_cast<Server*>(u)->default_sink = i->default_sink_name;
        },
        &server);
    if (auto r = finish(op, nullptr); !r)
        return AudioSessionsFailure{Stage::DefaultEndpoint, r.error()};
    if (server.default_sink.empty())
        return AudioSessionsFailure{Stage::DefaultEndpoint, detail(PA_ERR_NOENTITY)};

    struct Sink {
        std::uint32_t index = PA_INVALID_INDEX, monitor = PA_INVALID_INDEX;
        bool failed = false;
    } sink;
    op = pa_context_get_sink_info_by_name(
        ctx_, server.default_sink.c_str(),
        [](pa_context*, const pa_sink_info* i, int eol, void* u) {
            auto* s = static_cast<Sink*>(u);
            if (eol < 0) s->failed = true;
            if (eol == 0 && i) {
                s->index = i->index;
                s->monitor = i->monitor_source;
            }
        },
        &sink);
    if (auto r = finish(op, nullptr); !r)
        return AudioSessionsFailure{Stage::ActivateManager, r.error()};
    if (sink.failed || sink.index == PA_INVALID_INDEX)
        return AudioSessionsFailure{Stage::ActivateManager, detail(pa_context_errno(ctx_))};
    // A new default sink or monitor source makes every meter record the wrong source, so all are
    // closed; reconcile below opens fresh ones.
    if (default_sink_ != sink.index || monitor_source_ != sink.monitor) {
        for (auto& [i, m] : monitors_) close(*m);
        monitors_.clear();
        default_sink_ = sink.index;
        monitor_source_ = sink.monitor;
    }

    auto rows = inputs();
    if (!rows) return AudioSessionsFailure{Stage::SessionEnumerator, rows.error()};
    reconcile(*rows);

    // Windows groups a process's streams into one session; so do we.
    std::map<std::tuple<std::uint32_t, std::string, bool>, std::vector<InputRow>> groups;
    std::vector<std::tuple<std::uint32_t, std::string, bool>> order;
    for (auto& r : *rows) {
        if (r.sink != default_sink_) continue;
        // Grouped by pid, binary and whether the role is "event", so a process's event sounds form
        // a session apart from its other audio. Groups keep the order in which their first stream
        // was listed.
        auto key = std::make_tuple(r.pid, r.binary, r.role == "event");
        auto [it, inserted] = groups.try_emplace(key);
        if (inserted) order.push_back(key);
        it->second.push_back(std::move(r));
    }
    std::vector<AudioSessionPtr> out;
    for (const auto& key : order) {
        auto& group = groups[key];
        std::vector<std::uint32_t> indices;
        for (const auto& r : group) indices.push_back(r.index);
        out.push_back(std::make_shared<PulseSession>(std::move(group), monitors_of(indices)));
    }
    return out;
}

class PulseSource final : public AudioSessionSource {
  public:
    AudioSessionList sessions() override { return Client::get().sessions(); }
};

}  // namespace

std::shared_ptr<AudioSessionSource> make_pulse_session_source() {
    return std::make_shared<PulseSource>();
}

}  // namespace corvexa::platform::pulse
