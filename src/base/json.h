#pragma once
// JSON values are nlohmann::json (objects keep their keys sorted) or nlohmann::ordered_json
// (objects keep insertion order, used for records written in declaration order). The writer
// below is ours: doubles in their shortest round-trip form, integral doubles with ".0", and
// the pretty layout with a two-blank indent and no final line break.
#include <nlohmann/json.hpp>
#include <string>

namespace corvexa {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Appends the shortest text that reads back as exactly `v` (finite values only; non-finite
// values are written as null, as JSON has no form for them).
void append_json_double(std::string& out, double v);

std::string to_json_compact(const Json& v);
std::string to_json_compact(const OrderedJson& v);
std::string to_json_pretty(const Json& v);
std::string to_json_pretty(const OrderedJson& v);

// A JSON string literal with the escapes JSON needs (quotes, backslash, control characters).
void append_json_string(std::string& out, std::string_view s);
std::string json_string(std::string_view s);

}  // namespace corvexa
