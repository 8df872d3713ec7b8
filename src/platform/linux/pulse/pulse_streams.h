#pragma once
// The sound server's default sink and its streams as the connection last heard them: read in
// full while a connection comes up, then kept current from the server's change events, so a
// reader gets them without asking the server. Each sounding stream of the default sink has a
// peak meter.
#include <pulse/pulseaudio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "platform/audio_sessions.h"
#include "platform/linux/pulse/pulse_link.h"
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

InputRow row_of(const pa_sink_input_info& info);

// Everything below with the link's lock held (or on the loop's thread).
class StreamTable final : public Link::Carried {
  public:
    explicit StreamTable(Link& link) : link_(link) {}
    StreamTable(const StreamTable&) = delete;
    StreamTable& operator=(const StreamTable&) = delete;

    // Once the server answers a request sent now, it has sent every change event of before;
    // once the descriptions those events asked for are in too, the copy is as current as a
    // listing.
    Result<void> catch_up();
    // Waits for the descriptions that change events asked for; nothing to wait for most of the
    // time.
    Result<void> settle_pending();
    // The streams of the default sink in the copy, or why there is no default sink.
    InputList default_sink_inputs() const;
    // A stream as the server has just described it.
    void keep(InputRow row);
    // The input's peak meter; null when it has none (not sounding on the default sink).
    std::shared_ptr<const PeakMeter> meter(std::uint32_t index) const { return meters_.of(index); }

    void connected() override;
    void heard(pa_subscription_event_type_t type, std::uint32_t index) override;
    void dropped() override;

  private:
    void query_server();
    void query_sink();
    void list_inputs();
    void remove_input(std::uint32_t index);
    void rewatch_all();
    void answered();
    void track(pa_operation* op);

    Link& link_;
    std::string default_sink_name_;
    std::uint32_t default_sink_ = PA_INVALID_INDEX;
    std::uint32_t monitor_source_ = PA_INVALID_INDEX;
    int sink_error_ = PA_OK;  // why the named default sink could not be had
    std::map<std::uint32_t, InputRow> inputs_;
    int pending_ = 0;  // descriptions asked for after change events, not yet answered
    PeakMeters meters_;
};

}  // namespace corvexa::platform::pulse
