/*
 * Measures how loud each sink input currently is. PeakMeters::want opens a low-rate, one-channel
 * float record stream on the default sink's monitor, limited to that one input. on_read runs on
 * the loop's thread and passes the loudest sample of each chunk to PeakMeter::record, which fills
 * four atomic slots in turn. recent() may run on any thread without the lock and ignores stale
 * slots. Meters are handed out as shared pointers, so a reader can keep one after its stream has
 * closed.
 */
#include "platform/linux/pulse/pulse_peaks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace corvexa::platform::pulse {

namespace {

// At 25 readings a second, one reading comes every 40 ms, so the four slots hold about 160 ms of
// readings, more than this window.
constexpr std::uint32_t kPeakWindowMs = 100;
constexpr std::uint32_t kPeakRate = 25;  // readings a second; plenty for "is it sounding"

// The count is cut to 32 bits, so it wraps every 49.7 days or so; the unsigned `now - t` in
// recent() still gives the right age across a wrap.
std::uint32_t now_ms() {
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                  std::chrono::steady_clock::now().time_since_epoch())
                  .count();
    return static_cast<std::uint32_t>(ms) | 1u;  // never 0, which marks an empty slot
}

// Drains every readable chunk. A peek that fails or returns nothing stops the loop without a drop.
void on_read(pa_stream* s, std::size_t, void* user) {
    auto* meter = static_cast<PeakMeter*>(user);
    while (pa_stream_readable_size(s) > 0) {
        const void* data = nullptr;
        std::size_t len = 0;
        if (pa_stream_peek(s, &data, &len) < 0 || len == 0) return;
        // Null data with a non-zero length is a hole in the stream: it is dropped without a
        // reading.
        if (data) {
            float peak = 0.0f;
            const auto* f = static_cast<const float*>(data);
            for (std::size_t k = 0; k < len / sizeof(float); ++k)
                peak = std::max(peak, std::fabs(f[k]));
            meter->record(peak);
        }
        pa_stream_drop(s);
    }
}

}  // namespace

void PeakMeter::record(float peak) {
    std::uint32_t bits;
    std::memcpy(&bits, &peak, sizeof bits);
    // Peak bits and stamp share one 64-bit store, so a reader never pairs one reading's peak with
    // another's time. Because 2^32 is a multiple of 4, the slot index keeps cycling evenly after
    // next_ wraps.
    slots_[next_.fetch_add(1) % 4].store((std::uint64_t(bits) << 32) | now_ms());
}

float PeakMeter::recent() const {
    std::uint32_t now = now_ms();
    float best = 0.0f;
    for (const auto& s : slots_) {
        std::uint64_t v = s.load();
        auto t = static_cast<std::uint32_t>(v);
        // A zero stamp means the slot was never written. Example: with now = 1000 and t = 880, the
        // age is 120 ms, which is outside the window.
        if (t == 0 || now - t > kPeakWindowMs) continue;
        auto bits = static_cast<std::uint32_t>(v >> 32);
        float p;
        std::memcpy(&p, &bits, sizeof p);
        best = std::max(best, p);
    }
    return best;
}

void PeakMeters::close(Open& open) {
    // Calling it again on an entry that is already closed does nothing.
    if (!open.stream) return;
    // A stream whose connection failed is already cut off; asking it to disconnect then is an
    // error inside the library, so only a live one is asked.
    if (PA_STREAM_IS_GOOD(pa_stream_get_state(open.stream))) {
        // The callback is cleared first so that on_read is not called again for this entry.
        pa_stream_set_read_callback(open.stream, nullptr, nullptr);
        pa_stream_disconnect(open.stream);
    }
    pa_stream_unref(open.stream);
    open.stream = nullptr;
}

void PeakMeters::close_all() {
    for (auto& [input, open] : open_) close(open);
    open_.clear();
}

void PeakMeters::want(pa_context* context, std::uint32_t monitor_source, std::uint32_t input,
                      bool wanted) {
    // Turning a meter off erases its entry. Turning it on is skipped when the input already has a
    // meter, when there is no monitor, or when there is no context.
    auto it = open_.find(input);
    if (!wanted) {
        if (it != open_.end()) {
            close(it->second);
            open_.erase(it);
        }
        return;
    }
    if (it != open_.end() || monitor_source == PA_INVALID_INDEX || !context) return;
    pa_sample_spec ss{PA_SAMPLE_FLOAT32NE, kPeakRate, 1};
    pa_stream* s = pa_stream_new(context, "Corvexa peak", &ss, nullptr);
    if (!s) return;
    Open open{s, std::make_shared<PeakMeter>()};
    pa_stream_set_monitor_stream(s, input);
    pa_stream_set_read_callback(s, &on_read, open.meter.get());
    pa_buffer_attr attr;
    // Setting every byte to 0xff makes each field (uint32_t)-1, which asks the server for its
    // default. Only fragsize is then set, to one float, so each reading arrives on its own.
    std::memset(&attr, 0xff, sizeof attr);
    attr.fragsize = sizeof(float);
    char dev[16];
    // The device is named by its index in decimal: 42 becomes "42". Sixteen bytes hold any 32-bit
    // value.
    std::snprintf(dev, sizeof dev, "%u", monitor_source);
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_DONT_MOVE | PA_STREAM_PEAK_DETECT |
                                                PA_STREAM_ADJUST_LATENCY |
                                                PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
    // A failed connect is not stored, so a later want() tries again.
    if (pa_stream_connect_record(s, dev, &attr, flags) < 0) {
        close(open);
        return;
    }
    open_.emplace(input, std::move(open));
}

std::shared_ptr<const PeakMeter> PeakMeters::of(std::uint32_t input) const {
    auto it = open_.find(input);
    return it == open_.end() ? nullptr : it->second.meter;
}

}  // namespace corvexa::platform::pulse
