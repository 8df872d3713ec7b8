#pragma once
// The caller's changes to a stream (its volume, its mute) and the read-back that follows them,
// each one request answered within the call time-out on a connection that is up. All with the
// link's lock held.
#include <pulse/pulseaudio.h>

#include <cstdint>
#include <optional>

#include "base/result.h"
#include "platform/linux/pulse/pulse_link.h"
#include "platform/linux/pulse/pulse_streams.h"

namespace corvexa::platform::pulse {

Result<void> write_volume(Link& link, std::uint32_t index, const pa_cvolume& volume);
Result<void> write_mute(Link& link, std::uint32_t index, bool mute);
// The input as the server describes it now, kept in the table; none when it is gone.
Result<std::optional<InputRow>> read_back(Link& link, StreamTable& streams, std::uint32_t index);

}  // namespace corvexa::platform::pulse
