#pragma once
// Audio sessions over PulseAudio (or PipeWire's pulse server): the sink inputs of the default
// sink, one session per process, with peak levels from low-rate monitor streams.
#include <memory>

#include "platform/audio_sessions.h"

namespace corvexa::platform::pulse {

std::shared_ptr<AudioSessionSource> make_pulse_session_source();

}  // namespace corvexa::platform::pulse
