#pragma once
// The process's one connection to the sound server (PulseAudio, or PipeWire's pulse server),
// on a thread of its own. It keeps the server's default sink and its list of streams current
// from the server's change events, so a reader gets them without asking the server, and it
// survives a server that hangs, stops answering mid-call or goes away: every call returns
// within a few seconds, and the first call after the server is back connects afresh.
// The connection and its recovery are the link (pulse_link.h), the copy of the streams the
// stream table (pulse_streams.h), the changes to a stream the writes (pulse_writes.h).
#include <pulse/pulseaudio.h>

#include <cstdint>
#include <memory>
#include <optional>

#include "base/result.h"
#include "platform/linux/pulse/pulse_link.h"
#include "platform/linux/pulse/pulse_peaks.h"
#include "platform/linux/pulse/pulse_streams.h"

namespace corvexa::platform::pulse {

// What the sessions ask of the sound server; the client answers it, a test may too.
class StreamCalls {
  public:
    // With `ask_server`, the server confirms first that every change it made before is in the
    // copy (one round trip); without, the copy as the change events have left it, once the
    // descriptions they asked for are in.
    virtual InputList default_sink_inputs(bool ask_server) = 0;
    // The input as the server describes it now; none when it is gone.
    virtual Result<std::optional<InputRow>> read_input(std::uint32_t index) = 0;
    // A change to an input that is gone fails with the server's "no such entity".
    virtual Result<void> set_volume(std::uint32_t index, const pa_cvolume& volume) = 0;
    virtual Result<void> set_mute(std::uint32_t index, bool mute) = 0;
    // The input's peak meter; null when it has none (not sounding on the default sink).
    virtual std::shared_ptr<const PeakMeter> meter(std::uint32_t index) = 0;

  protected:
    ~StreamCalls() = default;
};

class Client final : public StreamCalls {
  public:
    // The process-wide client; its thread runs to the end of the process.
    static Client& get();

    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    InputList default_sink_inputs(bool ask_server) override;
    Result<std::optional<InputRow>> read_input(std::uint32_t index) override;
    Result<void> set_volume(std::uint32_t index, const pa_cvolume& volume) override;
    Result<void> set_mute(std::uint32_t index, bool mute) override;
    std::shared_ptr<const PeakMeter> meter(std::uint32_t index) override;

  private:
    Client();

    Link link_;
    StreamTable streams_{link_};
};

}  // namespace corvexa::platform::pulse
