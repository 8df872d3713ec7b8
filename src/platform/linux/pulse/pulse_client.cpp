/*
 * Every call of the process-wide client first takes the link's lock, then works on the link and
 * the stream table, so calls from several threads go through one at a time. Listing inputs first
 * makes sure the link is connected and reports a failure at its stage.
 */
#include "platform/linux/pulse/pulse_client.h"

#include "platform/linux/pulse/pulse_writes.h"

namespace corvexa::platform::pulse {

Client& Client::get() {
    static Client* c = new Client();  // the sound server's thread runs to the end
    return *c;
}

Client::Client() {
    // From here on the link passes connects, drops and change events to the stream table.
    link_.carry(&streams_);
}

InputList Client::default_sink_inputs(bool ask_server) {
    Link::Lock lock(link_);
    Link::Stage stage = Link::stage_of(Link::Step::Connect);
    if (auto r = link_.ready(stage); !r) return AudioSessionsFailure{stage, r.error()};
    // A failure after connecting is reported at the stage of listing inputs.
    if (auto r = ask_server ? streams_.catch_up() : streams_.settle_pending(); !r)
        return AudioSessionsFailure{Link::stage_of(Link::Step::ListInputs), r.error()};
    return streams_.default_sink_inputs();
}

Result<std::optional<InputRow>> Client::read_input(std::uint32_t index) {
    Link::Lock lock(link_);
    return read_back(link_, streams_, index);
}

Result<void> Client::set_volume(std::uint32_t index, const pa_cvolume& volume) {
    Link::Lock lock(link_);
    return write_volume(link_, index, volume);
}

Result<void> Client::set_mute(std::uint32_t index, bool mute) {
    Link::Lock lock(link_);
    return write_mute(link_, index, mute);
}

std::shared_ptr<const PeakMeter> Client::meter(std::uint32_t index) {
    Link::Lock lock(link_);
    return streams_.meter(index);
}

}  // namespace corvexa::platform::pulse
