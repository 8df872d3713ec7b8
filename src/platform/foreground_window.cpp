#include "platform/foreground_window.h"

#include "base/json.h"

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

ActiveWindowInfo query_active_window(ForegroundProbe& probe, std::uint64_t idle_threshold_secs) {
    ActiveWindowInfo info;
    if (auto ticks = probe.input_ticks()) {
        info.idleSeconds = idle_seconds_between(*ticks);
        // "At least": with 120, 120 whole seconds are idle and 119 are not; 0 makes every
        // snapshot idle.
        info.isIdle = info.idleSeconds >= idle_threshold_secs;
    }
    auto window = probe.foreground_window();
    if (!window) return info;
    probe.window_title(*window, info.title);
    info.pid = probe.window_pid(*window);
    if (auto name = probe.process_image_name(info.pid)) info.appName = std::move(*name);
    info.hasData = !info.title.empty() || !info.appName.empty();
    return info;
}

namespace {

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one character at `i`: its code point and byte length. An invalid sequence gives
// U+FFFD for its longest valid-looking start (at least one byte), as lossy decoders do.
struct Decoded {
    char32_t cp;
    std::size_t len;
};

Decoded decode_utf8(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return {kReplacement, 1};
    }
    std::size_t k = 1;
    for (; k <= need; ++k) {
        if (i + k >= s.size()) return {kReplacement, k};
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lo || b > hi) return {kReplacement, k};
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    return {cp, k};
}

}  // namespace

void append_window_title(std::string& out, std::string_view bytes, TitleEncoding encoding) {
    std::size_t units_left = kTitleMaxUtf16Units;
    std::size_t i = 0;
    while (i < bytes.size() && units_left > 0) {
        Decoded d;
        if (encoding == TitleEncoding::Latin1) {
            const auto b = static_cast<unsigned char>(bytes[i]);
            d = {(b >= 0x80 && b <= 0x9F) ? kReplacement : char32_t{b}, 1};
        } else {
            d = decode_utf8(bytes, i);
        }
        const std::size_t units = d.cp >= 0x10000 ? 2 : 1;
        if (units > units_left) {
            // Only the high surrogate would fit: on its own it is not a character.
            append_utf8(out, kReplacement);
            break;
        }
        if (encoding == TitleEncoding::Utf8 && d.cp != kReplacement)
            out.append(bytes.substr(i, d.len));
        else
            append_utf8(out, d.cp);
        units_left -= units;
        i += d.len;
    }
}

}  // namespace corvexa::platform
