#pragma once
// Peak meters of sounding streams: one low-rate monitor stream per sink input, whose recent
// peaks anyone may read while the sound server's thread writes them.
#include <pulse/context.h>
#include <pulse/stream.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

namespace corvexa::platform::pulse {

class PeakMeter {
  public:
    // The loudest reading of the last tenth of a second; 0 when there is none.
    float recent() const;
    void record(float peak);

  private:
    std::atomic<std::uint64_t> slots_[4] = {};
    std::atomic<std::uint32_t> next_{0};
};

// The meters of one connection. Used with the client's lock held (or on the server's thread).
class PeakMeters {
  public:
    PeakMeters() = default;
    PeakMeters(const PeakMeters&) = delete;
    PeakMeters& operator=(const PeakMeters&) = delete;
    ~PeakMeters() { close_all(); }

    // Opens a meter on the sink input when it is wanted and has none, closes it when it is not
    // wanted. `monitor_source` is the index of the default sink's monitor.
    void want(pa_context* context, std::uint32_t monitor_source, std::uint32_t input, bool wanted);
    void close_all();
    // The input's meter; null when it has none.
    std::shared_ptr<const PeakMeter> of(std::uint32_t input) const;

  private:
    struct Open {
        pa_stream* stream = nullptr;
        std::shared_ptr<PeakMeter> meter;
    };
    static void close(Open& open);

    std::map<std::uint32_t, Open> open_;
};

}  // namespace corvexa::platform::pulse
