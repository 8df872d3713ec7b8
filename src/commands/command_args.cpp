/*
 * Decodes one command call's arguments from its payload: lookup finds a key, require turns absence
 * into the missing-argument error, and each typed reader checks the value's JSON kind and range.
 * The optional readers return empty for an absent or null key and otherwise apply the same typed
 * reader. Every refusal text names the key and the command.
 */
#include "commands/command_args.h"

#include <limits>

#include "base/text.h"

namespace corvexa {

namespace {

// Names a refused value's kind, adding the value itself for scalars; arrays and objects are only
// named.
std::string describe(const Json& v) {
    switch (v.type()) {
        case Json::value_t::null:
            return "null";
        case Json::value_t::boolean:
            return v.get<bool>() ? "boolean true" : "boolean false";
        case Json::value_t::number_unsigned:
        case Json::value_t::number_integer:
            return "integer " + to_json_compact(v);
        case Json::value_t::number_float:
            return "floating-point number " + to_json_compact(v);
        case Json::value_t::string:
            // The string is cut by error_quote before escaping, so a huge argument still gives a
            // short line.
            return "string " + json_string(error_quote(v.get_ref<const std::string&>()));
        case Json::value_t::array:
            return "an array";
        case Json::value_t::object:
            return "an object";
        default:
            return "an unsupported value";
    }
}

// Gives for example "invalid argument positionMs for command seek: expected an unsigned 64-bit
// integer, found floating-point number 5.0".
Error wrong_kind(std::string_view command, std::string_view key, const Json& v,
                 std::string_view expected) {
    return make_error("invalid argument " + std::string(key) + " for command " +
                      std::string(command) + ": expected " + std::string(expected) + ", found " +
                      describe(v));
}

Error out_of_range(std::string_view command, std::string_view key, const Json& v,
                   std::string_view expected) {
    // The reader keeps "-0" as the signed integer 0; name it as it was sent, not as "0".
    const bool negative_zero = v.is_number_integer() && v.get<std::int64_t>() == 0;
    // For -5 read as u64: "...: -5 is out of range for an unsigned 64-bit integer".
    return make_error("invalid argument " + std::string(key) + " for command " +
                      std::string(command) + ": " + (negative_zero ? "-0" : to_json_compact(v)) +
                      " is out of range for " + std::string(expected));
}

constexpr std::string_view kU64 = "an unsigned 64-bit integer";
constexpr std::string_view kU8 = "an unsigned 8-bit integer";

}  // namespace

std::string missing_argument_text(std::string_view command, std::string_view key) {
    return "command " + std::string(command) + " is missing the required argument " +
           std::string(key);
}

std::string state_not_managed_text(std::string_view command) {
    return "command " + std::string(command) +
           ": the shared state for argument state is not registered";
}

Result<const Json*> CommandArgs::lookup(std::string_view key) const {
    // A bytes payload refuses every key, optional ones included, since optional_of passes this
    // error on.
    if (std::holds_alternative<std::vector<std::uint8_t>>(payload_))
        return make_error("invalid argument " + std::string(key) + " for command " + command_ +
                          ": expected a value for key " + std::string(key) +
                          ", but the call carried a bytes payload");
    const Json& obj = std::get<Json>(payload_);
    // A payload that is not an object holds no keys: required ones are missing, optional ones take
    // their default.
    if (!obj.is_object()) return static_cast<const Json*>(nullptr);
    auto it = obj.find(key);
    if (it == obj.end()) return static_cast<const Json*>(nullptr);
    // The pointer points into the payload, which this object only references, so it is valid only
    // while that payload lives.
    return &*it;
}

Result<const Json*> CommandArgs::require(std::string_view key) const {
    auto v = lookup(key);
    if (!v) return v;
    // Only absence counts as missing; a key present as null goes on to the kind check and is
    // refused there.
    if (!*v) return make_error(missing_argument_text(command_, key));
    return v;
}

Result<std::string> CommandArgs::text(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    if (!(*v)->is_string()) return wrong_kind(command_, key, **v, "a string");
    return (*v)->get<std::string>();
}

Result<bool> CommandArgs::boolean(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    if (!(*v)->is_boolean()) return wrong_kind(command_, key, **v, "a boolean");
    return (*v)->get<bool>();
}

Result<double> CommandArgs::number(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    if (!(*v)->is_number()) return wrong_kind(command_, key, **v, "a number");
    // Integers of either sign are accepted too and converted to double.
    return (*v)->get<double>();
}

Result<std::uint64_t> CommandArgs::u64(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    const Json& j = **v;
    // The reader keeps how a number was written: 5 is an integer, 5.0 and 1e3 are not.
    if (j.is_number_unsigned()) return j.get<std::uint64_t>();
    // After the unsigned test, an integer here is negative (or -0), so it is out of range rather
    // than of the wrong kind.
    if (j.is_number_integer()) return out_of_range(command_, key, j, kU64);
    return wrong_kind(command_, key, j, kU64);
}

Result<std::uint8_t> CommandArgs::u8(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    const Json& j = **v;
    if (j.is_number_unsigned()) {
        auto n = j.get<std::uint64_t>();
        // 300 exceeds 255 and is refused as out of range; 255 passes.
        if (n > std::numeric_limits<std::uint8_t>::max())
            return out_of_range(command_, key, j, kU8);
        return static_cast<std::uint8_t>(n);
    }
    // Negative integers are out of range; floats, strings and every other kind are the wrong kind.
    if (j.is_number_integer()) return out_of_range(command_, key, j, kU8);
    return wrong_kind(command_, key, j, kU8);
}

Result<Json> CommandArgs::any(std::string_view key) const {
    auto v = require(key);
    if (!v) return v.take_error();
    // Returns a copy of the value, whatever its kind, null included.
    return **v;
}

namespace {
// An optional argument: absent or null is the default (none); otherwise the plain rule.
template <class T, class F>
Result<std::optional<T>> optional_of(const CommandArgs& args, Result<const Json*> v, F&& plain) {
    // An error from lookup, such as a bytes payload, ends the call before the plain rule runs.
    if (!v) return v.take_error();
    if (!*v || (*v)->is_null()) return std::optional<T>{};
    // The plain rule looks the key up again and applies the required reader's checks.
    auto r = plain();
    if (!r) return r.take_error();
    return std::optional<T>(std::move(*r));
    (void)args;
}
}  // namespace

Result<std::optional<std::string>> CommandArgs::optional_text(std::string_view key) const {
    return optional_of<std::string>(*this, lookup(key), [&] { return text(key); });
}
Result<std::optional<bool>> CommandArgs::optional_boolean(std::string_view key) const {
    return optional_of<bool>(*this, lookup(key), [&] { return boolean(key); });
}
Result<std::optional<double>> CommandArgs::optional_number(std::string_view key) const {
    return optional_of<double>(*this, lookup(key), [&] { return number(key); });
}
Result<std::optional<std::uint64_t>> CommandArgs::optional_u64(std::string_view key) const {
    return optional_of<std::uint64_t>(*this, lookup(key), [&] { return u64(key); });
}

}  // namespace corvexa
