#include "base/json.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <system_error>

#include "base/utf8.h"

namespace corvexa {

void append_json_string(std::string& out, std::string_view s) {
    static const char* hex = "0123456789abcdef";
    out += '"';
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            // Whatever reaches a JSON text is UTF-8 once written: a reader refuses a file
            // with one stray byte, and with it everything else the file holds.
            i += append_utf8_lossy_char(out, s, i);
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20) {
                    out += "\\u00";
                    out += hex[c >> 4];
                    out += hex[c & 15];
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    out += '"';
}

std::string json_string(std::string_view s) {
    std::string out;
    append_json_string(out, s);
    return out;
}

void append_json_double(std::string& out, double v) {
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    if (v == 0) {
        out += std::signbit(v) ? "-0.0" : "0.0";
        return;
    }
    // Shortest round-trip digits and exponent, then laid out the way the usual shortest
    // formatters do: plain decimals for moderate magnitudes, "1e21" / "1.5e-7" otherwise.
    char sci[64];
    auto res = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific);
    std::string_view s(sci, static_cast<size_t>(res.ptr - sci));
    bool neg = s.front() == '-';
    if (neg) s.remove_prefix(1);
    size_t epos = s.find('e');
    std::string digits;
    for (char c : s.substr(0, epos))
        if (c != '.') digits += c;
    int exp10 = 0;
    std::from_chars(s.data() + epos + 1 + (s[epos + 1] == '+' ? 1 : 0), s.data() + s.size(), exp10);
    int len = static_cast<int>(digits.size());
    int point = exp10 + 1;  // position of the decimal point after `point` digits
    if (neg) out += '-';
    if (point >= len && point <= 16) {
        out += digits;
        out.append(static_cast<size_t>(point - len), '0');
        out += ".0";
    } else if (point > 0 && point <= 16) {
        out += digits.substr(0, static_cast<size_t>(point));
        out += '.';
        out += digits.substr(static_cast<size_t>(point));
    } else if (point > -5 && point <= 0) {
        out += "0.";
        out.append(static_cast<size_t>(-point), '0');
        out += digits;
    } else {
        out += digits[0];
        if (len > 1) {
            out += '.';
            out += digits.substr(1);
        }
        out += 'e';
        out += std::to_string(point - 1);
    }
}

namespace {

template <class J>
void write(std::string& out, const J& v, bool pretty, int depth) {
    auto newline = [&](int d) {
        out += '\n';
        out.append(static_cast<size_t>(d) * 2, ' ');
    };
    switch (v.type()) {
        case nlohmann::json::value_t::null:
            out += "null";
            break;
        case nlohmann::json::value_t::boolean:
            out += v.template get<bool>() ? "true" : "false";
            break;
        case nlohmann::json::value_t::number_integer:
            out += std::to_string(v.template get<std::int64_t>());
            break;
        case nlohmann::json::value_t::number_unsigned:
            out += std::to_string(v.template get<std::uint64_t>());
            break;
        case nlohmann::json::value_t::number_float:
            append_json_double(out, v.template get<double>());
            break;
        case nlohmann::json::value_t::string:
            append_json_string(out, v.template get_ref<const std::string&>());
            break;
        case nlohmann::json::value_t::array: {
            if (v.empty()) {
                out += "[]";
                break;
            }
            out += '[';
            bool first = true;
            for (const auto& e : v) {
                if (!first) out += ',';
                first = false;
                if (pretty) newline(depth + 1);
                write(out, e, pretty, depth + 1);
            }
            if (pretty) newline(depth);
            out += ']';
            break;
        }
        case nlohmann::json::value_t::object: {
            if (v.empty()) {
                out += "{}";
                break;
            }
            out += '{';
            bool first = true;
            for (auto it = v.begin(); it != v.end(); ++it) {
                if (!first) out += ',';
                first = false;
                if (pretty) newline(depth + 1);
                append_json_string(out, it.key());
                out += pretty ? ": " : ":";
                write(out, it.value(), pretty, depth + 1);
            }
            if (pretty) newline(depth);
            out += '}';
            break;
        }
        case nlohmann::json::value_t::binary:
        case nlohmann::json::value_t::discarded:
            out += "null";
            break;
    }
}

template <class J>
std::string written(const J& v, bool pretty) {
    std::string out;
    write(out, v, pretty, 0);
    return out;
}

}  // namespace

std::string to_json_compact(const Json& v) {
    return written(v, false);
}
std::string to_json_compact(const OrderedJson& v) {
    return written(v, false);
}
std::string to_json_pretty(const Json& v) {
    return written(v, true);
}
std::string to_json_pretty(const OrderedJson& v) {
    return written(v, true);
}

}  // namespace corvexa
