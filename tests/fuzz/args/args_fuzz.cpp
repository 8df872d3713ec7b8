// libFuzzer target for the commands' argument decoding. One input is a short list of declared
// arguments (kind and key) followed by the payload text the page would send; the payload is
// read the way the shell reads it, then every declared argument is decoded and the answer is
// checked against the decoding rules, worked out here from the payload itself:
// - an answer is a value or a non-empty refusal naming the command and the key;
// - a value matches the declared kind and range and equals what the payload carries;
// - an absent key is refused as missing (required) or gives none (optional), as does null
//   for an optional one; an optional present value decodes exactly as its required form;
// - an out-of-range refusal names a value that is out of range;
// - decoding is pure: the same call gives the same answer twice.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "commands/command_args.h"

namespace {

using corvexa::CommandArgs;
using corvexa::Json;
using corvexa::Result;

constexpr std::string_view kCommand = "set_volume";
// Keys the page sends, the empty key, a non-ASCII key and one with a NUL inside.
const std::string_view kKeys[] = {"k",     "volume", "positionMs", "pauseOnly", "scalePercent",
                                  "value", "",       "\xc3\xa9",   {"a\0b", 3}};
constexpr std::size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

enum Kind {
    Text,
    Boolean,
    Number,
    U64,
    U8,
    Any,
    OptText,
    OptBoolean,
    OptNumber,
    OptU64,
    KindCount
};

[[noreturn]] void fail(const char* what, std::string_view key, Kind kind, const std::string& got) {
    std::fprintf(stderr, "args fuzz: %s (key \"%.*s\", kind %d): %s\n", what,
                 static_cast<int>(key.size()), key.data(), static_cast<int>(kind), got.c_str());
    std::abort();
}

bool starts_with(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}
bool contains(std::string_view s, std::string_view p) {
    return s.find(p) != std::string_view::npos;
}

std::string refusal_prefix(std::string_view key) {
    return "invalid argument " + std::string(key) + " for command " + std::string(kCommand) + ": ";
}

// A refusal that names the command and the key as a wrong or out-of-range value.
void check_refusal_text(const std::string& text, std::string_view key, Kind kind) {
    if (text.empty()) fail("empty refusal", key, kind, text);
    if (!starts_with(text, refusal_prefix(key)))
        fail("refusal without key and command", key, kind, text);
}

// An out-of-range refusal must name a value outside the declared range: a negative literal or
// one above the maximum.
void check_out_of_range(const std::string& text, std::string_view key, Kind kind, double max) {
    std::string_view rest = std::string_view(text).substr(refusal_prefix(key).size());
    auto end = rest.find(" is out of range for ");
    if (end == std::string_view::npos) fail("expected an out-of-range refusal", key, kind, text);
    std::string named(rest.substr(0, end));
    if (!named.empty() && named[0] == '-') return;
    char* stop = nullptr;
    double v = std::strtod(named.c_str(), &stop);
    if (stop == named.c_str() || *stop != '\0' || !(v > max))
        fail("out-of-range refusal for a value within range", key, kind, text);
}

template <class T>
std::string show(const Result<T>& r) {
    if (!r) return "!" + r.error();
    if constexpr (std::is_same_v<T, Json>)
        return corvexa::to_json_compact(*r);
    else
        return corvexa::to_json_compact(Json(*r));
}

template <class T>
std::string show(const Result<std::optional<T>>& r) {
    if (!r) return "!" + r.error();
    if (!*r) return "none";
    return corvexa::to_json_compact(Json(**r));
}

std::string decode(const CommandArgs& a, Kind kind, std::string_view key) {
    switch (kind) {
        case Text:
            return show(a.text(key));
        case Boolean:
            return show(a.boolean(key));
        case Number:
            return show(a.number(key));
        case U64:
            return show(a.u64(key));
        case U8:
            return show(a.u8(key));
        case Any:
            return show(a.any(key));
        case OptText:
            return show(a.optional_text(key));
        case OptBoolean:
            return show(a.optional_boolean(key));
        case OptNumber:
            return show(a.optional_number(key));
        case OptU64:
            return show(a.optional_u64(key));
        default:
            return "?";
    }
}

// The value the payload carries under `key`, or null when it carries none.
const Json* carried(const Json& payload, std::string_view key) {
    if (!payload.is_object()) return nullptr;
    auto it = payload.find(key);
    return it == payload.end() ? nullptr : &*it;
}

void check_required(const CommandArgs& a, const Json* v, Kind kind, std::string_view key) {
    auto refused = [&](const std::string& text) { check_refusal_text(text, key, kind); };
    if (!v) {
        std::string answer = decode(a, kind, key);
        if (answer != "!" + corvexa::missing_argument_text(kCommand, key))
            fail("an absent key was not refused as missing", key, kind, answer);
        if (!contains(answer, kCommand) || !contains(answer, key))
            fail("the missing-key text does not name command and key", key, kind, answer);
        return;
    }
    switch (kind) {
        case Text: {
            auto r = a.text(key);
            if (r.ok() != v->is_string()) fail("text accepted/refused wrongly", key, kind, show(r));
            if (r) {
                if (*r != v->get<std::string>()) fail("text changed", key, kind, show(r));
            } else {
                refused(r.error());
            }
            break;
        }
        case Boolean: {
            auto r = a.boolean(key);
            if (r.ok() != v->is_boolean())
                fail("boolean accepted/refused wrongly", key, kind, show(r));
            if (r) {
                if (*r != v->get<bool>()) fail("boolean changed", key, kind, show(r));
            } else {
                refused(r.error());
            }
            break;
        }
        case Number: {
            auto r = a.number(key);
            if (r.ok() != v->is_number())
                fail("number accepted/refused wrongly", key, kind, show(r));
            if (r) {
                if (!std::isfinite(*r) || *r != v->get<double>())
                    fail("number changed", key, kind, show(r));
            } else {
                refused(r.error());
            }
            break;
        }
        case U64: {
            auto r = a.u64(key);
            if (r.ok() != v->is_number_unsigned())
                fail("u64 accepted/refused wrongly", key, kind, show(r));
            if (r) {
                if (*r != v->get<std::uint64_t>()) fail("u64 changed", key, kind, show(r));
            } else {
                refused(r.error());
                if (v->is_number_integer())
                    check_out_of_range(
                        r.error(), key, kind,
                        static_cast<double>(std::numeric_limits<std::uint64_t>::max()));
            }
            break;
        }
        case U8: {
            auto r = a.u8(key);
            bool fits = v->is_number_unsigned() && v->get<std::uint64_t>() <= 255;
            if (r.ok() != fits) fail("u8 accepted/refused wrongly", key, kind, show(r));
            if (r) {
                if (*r != v->get<std::uint64_t>()) fail("u8 changed", key, kind, show(r));
            } else {
                refused(r.error());
                if (v->is_number_integer() || v->is_number_unsigned())
                    check_out_of_range(r.error(), key, kind, 255);
            }
            break;
        }
        case Any: {
            auto r = a.any(key);
            if (!r) fail("any refused a present value", key, kind, show(r));
            if (*r != *v) fail("any changed the value", key, kind, show(r));
            break;
        }
        default:
            break;
    }
}

Kind required_form(Kind k) {
    switch (k) {
        case OptText:
            return Text;
        case OptBoolean:
            return Boolean;
        case OptNumber:
            return Number;
        case OptU64:
            return U64;
        default:
            return k;
    }
}

}  // namespace

// Input: byte 0 = (count - 1) << 1 | bytes-payload flag; then `count` declaration bytes (kind =
// b % 10, key = b / 10 % keys); the rest is the payload text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const bool bytes_payload = data[0] & 1;
    const std::size_t count = ((data[0] >> 1) & 7) + 1;
    if (size < 1 + count) return 0;
    const std::uint8_t* decl = data + 1;
    const std::uint8_t* body = data + 1 + count;
    const std::size_t body_size = size - 1 - count;

    corvexa::shell::InvokePayload payload;
    if (bytes_payload) {
        payload = std::vector<std::uint8_t>(body, body + body_size);
    } else {
        // As the shell reads a call: text that is not JSON is no arguments at all.
        Json j = Json::parse(body, body + body_size, nullptr, false);
        if (j.is_discarded()) j = Json::object();
        payload = std::move(j);
    }
    const CommandArgs args(std::string(kCommand), payload);

    for (std::size_t i = 0; i < count; ++i) {
        const Kind kind = static_cast<Kind>(decl[i] % KindCount);
        const std::string_view key = kKeys[(decl[i] / KindCount) % kKeyCount];
        const std::string first = decode(args, kind, key);
        if (decode(args, kind, key) != first) fail("decoding is not repeatable", key, kind, first);

        if (bytes_payload) {
            if (first.empty() || first[0] != '!')
                fail("a bytes payload gave a value", key, kind, first);
            check_refusal_text(first.substr(1), key, kind);
            if (!contains(first, "bytes payload"))
                fail("bytes refusal does not say so", key, kind, first);
            continue;
        }
        const Json* v = carried(std::get<Json>(payload), key);
        if (required_form(kind) == kind) {
            check_required(args, v, kind, key);
            continue;
        }
        // Optional: absent or null is none; anything else decodes as the required form.
        if (!v || v->is_null()) {
            if (first != "none") fail("absent or null optional is not none", key, kind, first);
            continue;
        }
        const std::string plain = decode(args, required_form(kind), key);
        if (first != plain)
            fail("optional differs from its required form", key, kind, first + " vs " + plain);
        check_required(args, v, required_form(kind), key);
    }
    return 0;
}
