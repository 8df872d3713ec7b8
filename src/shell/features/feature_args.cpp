/*
 * Reads named arguments of a shell command from the call's JSON object. A missing key or a value
 * of the wrong kind becomes an error text that names the command. Every getter goes through
 * lookup, which treats a raw byte payload, a payload that is not an object, an absent key and a
 * null value alike as missing.
 */
#include "shell/features/feature_args.h"

namespace corvexa::shell {

const Json* FeatureArgs::lookup(std::string_view key) const {
    const Json* args = std::get_if<Json>(&call_.payload);
    if (!args || !args->is_object()) return nullptr;
    auto it = args->find(key);
    if (it == args->end() || it->is_null()) return nullptr;
    return &*it;
}

Error FeatureArgs::missing(std::string_view key) const {
    return make_error("command " + call_.command + " is missing the required argument " +
                      std::string(key));
}

Error FeatureArgs::wrong_kind(std::string_view key, std::string_view expected) const {
    return make_error("invalid argument " + std::string(key) + " for command " + call_.command +
                      ": expected " + std::string(expected));
}

Result<std::string> FeatureArgs::text(std::string_view key) const {
    const Json* v = lookup(key);
    if (!v) return missing(key);
    if (!v->is_string()) return wrong_kind(key, "a string");
    return v->get<std::string>();
}

// Accepts both unsigned and non-negative signed JSON integers, since a parsed 7 may be stored as
// either; -1, 2.5 or "7" is refused as not a store id.
Result<std::uint64_t> FeatureArgs::id(std::string_view key) const {
    const Json* v = lookup(key);
    if (!v) return missing(key);
    if (v->is_number_unsigned()) return v->get<std::uint64_t>();
    if (v->is_number_integer() && v->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(v->get<std::int64_t>());
    return wrong_kind(key, "a store id");
}

Result<bool> FeatureArgs::boolean_or(std::string_view key, bool fallback) const {
    const Json* v = lookup(key);
    if (!v) return fallback;
    if (!v->is_boolean()) return wrong_kind(key, "a boolean");
    return v->get<bool>();
}

Json FeatureArgs::value_or_null(std::string_view key) const {
    const Json* v = lookup(key);
    return v ? *v : Json();
}

}  // namespace corvexa::shell
