/*
 * Sends one volume or mute change for a stream, or asks for one stream's description, and waits
 * for the server's answer through Link::run. write refuses when the link is down, then hands the
 * request a success cell that starts at 1 and that note_success overwrites with the server's
 * verdict. read_back stores the fresh description in the stream table, so readers see the change
 * before its own event arrives.
 */
#include "platform/linux/pulse/pulse_writes.h"

namespace corvexa::platform::pulse {

namespace {

// The server's success flag for the request, 0 on failure, lands in the int the request was given.
void note_success(pa_context*, int success, void* ok) {
    *static_cast<int*>(ok) = success;
}

// One change sent by `send` (given the context, the callback and its cell), waited for.
template <class Send>
Result<void> write(Link& link, Send send) {
    if (!link.up()) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    int ok = 1;
    return link.run(send(link.context(), &note_success, &ok), &ok);
}

}  // namespace

Result<void> write_volume(Link& link, std::uint32_t index, const pa_cvolume& volume) {
    return write(link, [&](pa_context* c, pa_context_success_cb_t cb, int* ok) {
        return pa_context_set_sink_input_volume(c, index, &volume, cb, ok);
    });
}

Result<void> write_mute(Link& link, std::uint32_t index, bool mute) {
    return write(link, [&](pa_context* c, pa_context_success_cb_t cb, int* ok) {
        return pa_context_set_sink_input_mute(c, index, mute, cb, ok);
    });
}

Result<std::optional<InputRow>> read_back(Link& link, StreamTable& streams, std::uint32_t index) {
    if (!link.up()) return make_error(detail(PA_ERR_CONNECTIONTERMINATED));
    std::optional<InputRow> row;
    auto* op = pa_context_get_sink_input_info(
        link.context(), index,
        [](pa_context*, const pa_sink_input_info* i, int eol, void* user) {
            // Only eol 0 with an info carries a description; the end marker leaves row empty, so a
            // vanished index comes back as none.
            if (eol == 0 && i) *static_cast<std::optional<InputRow>*>(user) = row_of(*i);
        },
        &row);
    if (auto r = link.run(op, nullptr); !r) return r.take_error();
    // The change's own event follows; the copy is current already.
    if (row) streams.keep(*row);
    return row;
}

}  // namespace corvexa::platform::pulse
