/*
 * Pins the JSON text the program writes: doubles in their shortest round-trip form, pretty and
 * compact layouts, and string escaping that replaces malformed UTF-8.
 */
#include "base/json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace corvexa {
namespace {

TEST(JsonDouble, ShortestRoundTripForms) {
    const std::pair<double, const char*> cases[] = {
        {100.0, "100.0"},
        {0.1, "0.1"},
        {110.4, "110.4"},
        {-5.0, "-5.0"},
        {1e21, "1e21"},
        {1.5e-7, "1.5e-7"},
        {0.0001, "0.0001"},
        {1e16, "1e16"},
        {123456789012345.0, "123456789012345.0"},
        {0.3, "0.3"},
        {2.5e-5, "0.000025"},
        {1e-5, "0.00001"},
        {1e-7, "1e-7"},
        {0.0, "0.0"},
        {-0.0, "-0.0"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e308"},
    };
    for (auto [v, want] : cases) {
        std::string out;
        append_json_double(out, v);
        EXPECT_EQ(out, want);
        // Each written form must parse back to the exact same double; integral values keep a
        // trailing .0 so they stay floating-point in the text.
        EXPECT_EQ(std::stod(out), v) << out;
    }
    std::string nan;
    append_json_double(nan, std::nan(""));
    EXPECT_EQ(nan, "null");
}

TEST(JsonWriter, PrettyLayoutWithTwoBlanksAndNoFinalLineBreak) {
    // Keys come out sorted (a, b, d, e) in both layouts, and empty containers stay on one line.
    Json v = Json::parse(R"({"b":[1,{"c":null}],"a":"x\u0001\"","e":{},"d":[]})");
    EXPECT_EQ(
        to_json_pretty(v),
        "{\n  \"a\": \"x\\u0001\\\"\",\n  \"b\": [\n    1,\n    {\n      \"c\": null\n    }\n  ],\n"
        "  \"d\": [],\n  \"e\": {}\n}");
    EXPECT_EQ(to_json_compact(v), R"({"a":"x\u0001\"","b":[1,{"c":null}],"d":[],"e":{}})");
    OrderedJson o;
    o["z"] = 1;
    o["a"] = 2.0;
    // OrderedJson keeps insertion order instead, and the integer 1 stays 1 while the double 2.0
    // keeps its .0.
    EXPECT_EQ(to_json_compact(o), R"({"z":1,"a":2.0})");
}

TEST(JsonString, EscapesAndNeverWritesInvalidUtf8) {
    const std::string fffd = "\xEF\xBF\xBD";
    struct Case {
        std::string given, written;
    } cases[] = {
        {"a\"b\\c\n\t\x01", "\"a\\\"b\\\\c\\n\\t\\u0001\""},
        {"café ✓ \xF0\x9F\x98\x80", "\"café ✓ \xF0\x9F\x98\x80\""},  // UTF-8 as it is
        {"caf\xE9term", "\"caf" + fffd + "term\""},
        {"\xE2\x82", "\"" + fffd + "\""},                    // a cut sequence is one
        {"\xED\xA0\x80", "\"" + fffd + fffd + fffd + "\""},  // no surrogates
        {"\xC0\xAF\"", "\"" + fffd + fffd + "\\\"\""},       // no overlong forms
    };
    // Each bad byte of a surrogate or overlong form gets its own fffd sequence, while a cut
    // multi-byte sequence gets just one.
    for (const auto& c : cases) EXPECT_EQ(json_string(c.given), c.written) << c.given;
}

}  // namespace
}  // namespace corvexa
