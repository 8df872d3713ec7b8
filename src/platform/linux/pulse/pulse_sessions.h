#pragma once
// Audio sessions over PulseAudio (or PipeWire's pulse server): the sink inputs of the default
// sink, one session per process, with peak levels from low-rate monitor streams.
#include <memory>

#include "platform/audio_sessions.h"

namespace corvexa::platform::pulse {

class StreamCalls;

std::shared_ptr<AudioSessionSource> make_pulse_session_source();
// The same over calls of the caller's, which outlive the source and its sessions.
std::shared_ptr<AudioSessionSource> make_pulse_session_source(StreamCalls& calls);

}  // namespace corvexa::platform::pulse
