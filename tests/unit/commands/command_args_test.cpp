// The bridge's argument rules, as the page meets them: JSON text in, a value or the first
// refusal out.
#include "commands/command_args.h"

#include <gtest/gtest.h>

namespace corvexa {
namespace {

// Parses JSON text into the invoke payload each case hands to CommandArgs.
shell::InvokePayload payload(const char* json) {
    return Json::parse(json);
}

struct Case {
    const char* args;
    const char* type;  // text, bool, number, u64, u8, any, opt_bool, opt_u64, opt_number, opt_text
    const char* expect;  // the decoded value as JSON text, or "!" + the error text
};

// Runs one accessor on key k for a command named cmd and renders the result as text, so a value,
// an absence and a refusal all compare as strings.
std::string decode(const shell::InvokePayload& p, const std::string& type) {
    CommandArgs a("cmd", p);
    // A required accessor yields an error or a value; the value is wrapped in Json to reuse the
    // compact writer.
    auto show = [](auto r) -> std::string {
        if (!r) return "!" + r.error();
        return to_json_compact(Json(*r));
    };
    // Optional accessors yield an error, an empty optional rendered as none, or a value, hence the
    // double dereference.
    auto show_opt = [](auto r) -> std::string {
        if (!r) return "!" + r.error();
        if (!*r) return "none";
        return to_json_compact(Json(**r));
    };
    if (type == "text") return show(a.text("k"));
    if (type == "bool") return show(a.boolean("k"));
    if (type == "number") return show(a.number("k"));
    if (type == "u64") return show(a.u64("k"));
    if (type == "u8") return show(a.u8("k"));
    if (type == "any") return show(a.any("k"));
    if (type == "opt_bool") return show_opt(a.optional_boolean("k"));
    if (type == "opt_u64") return show_opt(a.optional_u64("k"));
    if (type == "opt_number") return show_opt(a.optional_number("k"));
    if (type == "opt_text") return show_opt(a.optional_text("k"));
    // An unknown type name renders ?, which no expectation matches, so a mistyped case fails
    // instead of passing.
    return "?";
}

TEST(CommandArgs, DecodesEachTypeByItsRules) {
    // Null and integers are not strings, and a missing key has its own text. Integers widen to
    // doubles shown with .0, unsigned types refuse any floating-point literal, even 5.0 or 1e3,
    // 256 is past u8, and optional accessors read absent or null as none but still refuse a wrong
    // kind. A non-object payload reads as every key missing.
    const Case cases[] = {
        {R"({"k":"a"})", "text", R"("a")"},
        {R"({"k":null})", "text",
         "!invalid argument k for command cmd: expected a string, found null"},
        {R"({"k":1})", "text",
         "!invalid argument k for command cmd: expected a string, found integer 1"},
        {R"({})", "text", "!command cmd is missing the required argument k"},
        {R"({"k":true})", "bool", "true"},
        {R"({"k":"true"})", "bool",
         R"(!invalid argument k for command cmd: expected a boolean, found string "true")"},
        {R"({"k":0})", "bool",
         "!invalid argument k for command cmd: expected a boolean, found integer 0"},
        {R"({"k":110.4})", "number", "110.4"},
        {R"({"k":-5})", "number", "-5.0"},
        {R"({"k":7})", "number", "7.0"},
        {R"({"k":"7"})", "number",
         R"(!invalid argument k for command cmd: expected a number, found string "7")"},
        {R"({"k":0})", "u64", "0"},
        {R"({"k":18446744073709551615})", "u64", "18446744073709551615"},
        {R"({"k":-1})", "u64",
         "!invalid argument k for command cmd: -1 is out of range for an unsigned 64-bit integer"},
        {R"({"k":5.0})", "u64",
         "!invalid argument k for command cmd: expected an unsigned 64-bit integer, found "
         "floating-point number 5.0"},
        {R"({"k":1e3})", "u64",
         "!invalid argument k for command cmd: expected an unsigned 64-bit integer, found "
         "floating-point number 1000.0"},
        {R"({"k":255})", "u8", "255"},
        {R"({"k":256})", "u8",
         "!invalid argument k for command cmd: 256 is out of range for an unsigned 8-bit integer"},
        {R"({"k":-1})", "u8",
         "!invalid argument k for command cmd: -1 is out of range for an unsigned 8-bit integer"},
        {R"({"k":50.5})", "u8",
         "!invalid argument k for command cmd: expected an unsigned 8-bit integer, found "
         "floating-point number 50.5"},
        {R"({"k":50.0})", "u8",
         "!invalid argument k for command cmd: expected an unsigned 8-bit integer, found "
         "floating-point number 50.0"},
        // The reader keeps "-0" as the signed integer 0; the refusal names it as sent, not as 0.
        {R"({"k":-0})", "u8",
         "!invalid argument k for command cmd: -0 is out of range for an unsigned 8-bit integer"},
        {R"({"k":-0})", "opt_u64",
         "!invalid argument k for command cmd: -0 is out of range for an unsigned 64-bit integer"},
        {R"({"k":null})", "any", "null"},
        {R"({"k":{"b":[1,2]}})", "any", R"({"b":[1,2]})"},
        {R"({})", "any", "!command cmd is missing the required argument k"},
        {R"({})", "opt_bool", "none"},
        {R"({"k":null})", "opt_bool", "none"},
        {R"({"k":true})", "opt_bool", "true"},
        {R"({"k":"x"})", "opt_bool",
         R"(!invalid argument k for command cmd: expected a boolean, found string "x")"},
        {R"({"k":null})", "opt_u64", "none"},
        {R"({"k":0})", "opt_u64", "0"},
        {R"({"k":-3})", "opt_u64",
         "!invalid argument k for command cmd: -3 is out of range for an unsigned 64-bit integer"},
        {R"({"k":"80"})", "opt_number",
         R"(!invalid argument k for command cmd: expected a number, found string "80")"},
        {R"({"k":80})", "opt_number", "80.0"},
        {R"({"k":"a.csv"})", "opt_text", R"("a.csv")"},
        {R"([1,2])", "opt_text", "none"},
        {R"([1,2])", "text", "!command cmd is missing the required argument k"},
    };
    for (const auto& c : cases) {
        // Names the type and payload in any failure so the failing case can be found.
        SCOPED_TRACE(std::string(c.type) + " " + c.args);
        EXPECT_EQ(decode(payload(c.args), c.type), c.expect);
    }
}

TEST(CommandArgs, ExtraKeysAreIgnored) {
    // Keys the command does not ask for, app and state among them, are ignored.
    auto p = payload(R"({"other":1,"k":"x","app":"fake","state":{}})");
    CommandArgs a("cmd", p);
    EXPECT_EQ(*a.text("k"), "x");
}

TEST(CommandArgs, ABytesPayloadRefusesEveryKey) {
    // A raw byte payload has no keys to read, so even an optional accessor reports an error rather
    // than none.
    shell::InvokePayload p = std::vector<std::uint8_t>{1, 2, 3};
    CommandArgs a("storage_load", p);
    auto r = a.text("key");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "invalid argument key for command storage_load: expected a value for key key, but "
              "the call carried a bytes payload");
    EXPECT_FALSE(a.optional_boolean("pauseOnly"));
}

}  // namespace
}  // namespace corvexa
