#pragma once
// The process's one connection to the sound server (PulseAudio, or PipeWire's pulse server),
// on a thread of its own. It keeps the server's default sink and its list of streams current
// from the server's change events, so a reader gets them without asking the server, and it
// survives a server that hangs, stops answering mid-call or goes away: every call returns
// within a few seconds, and the first call after the server is back connects afresh.
#include <pulse/pulseaudio.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "platform/audio_sessions.h"
#include "platform/linux/pulse/pulse_peaks.h"

namespace corvexa::platform::pulse {

// One stream (sink input) as the server last described it.
struct InputRow {
    std::uint32_t index = PA_INVALID_INDEX;
    std::uint32_t sink = PA_INVALID_INDEX;
    bool corked = false;
    bool mute = false;
    pa_cvolume volume{};
    std::uint32_t pid = 0;
    std::string binary, app_name, role, serial;
};

// The streams of the default sink, in the server's index order, or the step that failed.
using InputList = std::variant<std::vector<InputRow>, AudioSessionsFailure>;

class Client {
  public:
    // The process-wide client; its thread runs to the end of the process.
    static Client& get();

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // With `ask_server`, the server confirms first that every change it made before is in the
    // copy (one round trip); without, the copy as the change events have left it, once the
    // descriptions they asked for are in.
    InputList default_sink_inputs(bool ask_server = true);
    // The input as the server describes it now; none when it is gone.
    Result<std::optional<InputRow>> read_input(std::uint32_t index);
    Result<void> set_volume(std::uint32_t index, const pa_cvolume& volume);
    Result<void> set_mute(std::uint32_t index, bool mute);
    // The input's peak meter; null when it has none (not sounding on the default sink).
    std::shared_ptr<const PeakMeter> meter(std::uint32_t index);

  private:
    // Where the connection stands; `Down` holds the failure that brought it down.
    enum class Link { Down, Connecting, Syncing, Ready };
    using Stage = AudioSessionsFailure::Stage;
    // The steps of a connection attempt: connect, ask the server for its default sink's
    // name, look that sink up, list the streams on it.
    enum class Step { Connect, ServerInfo, DefaultSink, ListInputs };
    static Stage stage_of(Step step);
    using Clock = std::chrono::steady_clock;
    class Lock;

    Client();

    // All below with the lock held.
    Result<void> ready(Stage& failed_stage);
    void start_attempt();
    void fail_link(Step step, int error);
    template <class Done>
    bool wait_until(Clock::time_point deadline, Done done, pa_time_event** timer = nullptr);
    Result<void> run(pa_operation* op, const int* success);
    bool current(const pa_context* c) const { return c == ctx_ && link_ != Link::Down; }
    int context_error() const;

    void query_server();
    void query_sink();
    void list_inputs();
    void apply_input(const pa_sink_input_info& info);
    void remove_input(std::uint32_t index);
    void rewatch_all();
    void answered();
    void track(pa_operation* op);
    Result<void> catch_up();
    Result<void> settle_pending();

    static void on_state(pa_context* c, void* self);
    static void on_event(pa_context* c, pa_subscription_event_type_t t, std::uint32_t index,
                         void* self);
    static void on_attempt_timeout(pa_mainloop_api* api, pa_time_event* e, const struct timeval*,
                                   void* self);

    pa_threaded_mainloop* ml_ = nullptr;
    pa_context* ctx_ = nullptr;  // the current connection, or the last one that went down
    Link link_ = Link::Down;
    Step step_ = Step::Connect;     // where a connection attempt is
    std::uint64_t generation_ = 0;  // one per connection attempt
    pa_time_event* attempt_timer_ = nullptr;
    std::optional<AudioSessionsFailure> last_failure_;

    std::string default_sink_name_;
    std::uint32_t default_sink_ = PA_INVALID_INDEX;
    std::uint32_t monitor_source_ = PA_INVALID_INDEX;
    int sink_error_ = PA_OK;  // why the named default sink could not be had
    std::map<std::uint32_t, InputRow> inputs_;
    int pending_ = 0;  // descriptions asked for after change events, not yet answered
    PeakMeters meters_;
};

}  // namespace corvexa::platform::pulse
