#include "platform/foreground_window.h"

#include "base/json.h"
#include "base/utf8.h"

namespace corvexa::platform {

std::string active_window_info_json(const ActiveWindowInfo& info) {
    std::string out;
    out.reserve(96 + info.title.size() + info.appName.size());
    out += "{\"title\":";
    append_json_string(out, info.title);
    out += ",\"appName\":";
    append_json_string(out, info.appName);
    out += ",\"pid\":";
    out += std::to_string(info.pid);
    out += ",\"hasData\":";
    out += info.hasData ? "true" : "false";
    out += ",\"isIdle\":";
    out += info.isIdle ? "true" : "false";
    out += ",\"idleSeconds\":";
    out += std::to_string(info.idleSeconds);
    out += '}';
    return out;
}

std::uint64_t idle_seconds_between(InputTicks ticks) {
    // Unsigned 32-bit subtraction is modular: the wrap of the counter cancels out.
    const std::uint32_t elapsed_ms = ticks.now - ticks.last_input;
    return elapsed_ms / 1000u;
}

ProbeReadings ForegroundProbe::read_foreground() {
    ProbeReadings r;
    r.ticks = input_ticks();
    r.window = foreground_window();
    if (!r.window) return r;
    window_title(*r.window, r.title);
    r.pid = window_pid(*r.window);
    return r;
}

ActiveWindowInfo query_active_window(ForegroundProbe& probe, std::uint64_t idle_threshold_secs) {
    ActiveWindowInfo info;
    ProbeReadings r = probe.read_foreground();
    if (r.ticks) {
        info.idleSeconds = idle_seconds_between(*r.ticks);
        // "At least": with 120, 120 whole seconds are idle and 119 are not; 0 makes every
        // snapshot idle.
        info.isIdle = info.idleSeconds >= idle_threshold_secs;
    }
    if (!r.window) return info;
    info.title = std::move(r.title);
    info.pid = r.pid;
    std::optional<std::string> name =
        r.named ? std::move(r.image_name) : probe.process_image_name(info.pid);
    if (name) info.appName = std::move(*name);
    info.hasData = !info.title.empty() || !info.appName.empty();
    return info;
}

void append_window_title(std::string& out, std::string_view bytes, TitleEncoding encoding) {
    std::size_t units_left = kTitleMaxUtf16Units;
    std::size_t i = 0;
    while (i < bytes.size() && units_left > 0) {
        Utf8Char d;
        if (encoding == TitleEncoding::Latin1) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            const bool defined = b < 0x80 || b > 0x9F;
            d = {defined ? char32_t{b} : kReplacementCharacter, 1, defined};
        } else {
            d = decode_utf8_at(bytes, i);
        }
        const std::size_t units = d.code_point >= 0x10000 ? 2 : 1;
        if (units > units_left) {
            // Only the high surrogate would fit: on its own it is not a character.
            append_utf8(out, kReplacementCharacter);
            break;
        }
        if (encoding == TitleEncoding::Utf8 && d.valid)
            out.append(bytes.substr(i, d.length));
        else
            append_utf8(out, d.code_point);
        units_left -= units;
        i += d.length;
    }
}

}  // namespace corvexa::platform
