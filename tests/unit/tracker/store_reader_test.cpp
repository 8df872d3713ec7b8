// The strict reader of the store file: what it takes, what it refuses, and what absent
// optional members become.
#include "tracker/store_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::store_text;

// These are the five members every state object must carry. Tests append optional members to it,
// each starting with a comma, or splice it into hand-built stores and arrays.
const std::string kRequired =
    "\"date\":\"2024-05-14\",\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":true,"
    "\"isPaused\":false";

// Wraps `inner` in `levels` pairs of brackets, so nested(3) is "[[[]]]". When it sits inside the
// root object, the reader sees one level more than `levels`.
std::string nested(int levels, const std::string& inner = "") {
    return std::string(static_cast<std::size_t>(levels), '[') + inner +
           std::string(static_cast<std::size_t>(levels), ']');
}

// A store written by tracker_store_file_text must parse back equal to itself. The values sit at
// the edges of their integer types, and a string holds quotes, a tab, a backslash and non-ASCII
// text.
TEST(StoreReader, ReadsWhatItWroteBack) {
    TrackerState s = TrackerState::fresh("2024-05-14");
    // This is the largest unsigned 64-bit value.
    s.accumulatedSeconds = 18446744073709551615ull;
    // This is the smallest signed 64-bit value. It is written as a subtraction because
    // 9223372036854775808 does not fit a signed 64-bit literal.
    s.currentSessionStartedAt = -9223372036854775807 - 1;
    s.currentTitle = "Телеграм \"x\"\t\\";
    // The store gets one history entry of date, seconds and sessions.
    TrackerStore store{s, {{"2024-05-13", 1, 2}}};
    auto r = parse_tracker_store(tracker_store_file_text(store));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, store);
}

// The state carries only the five required members. The mark comes back empty, all four category
// counters are zero, and both text members are empty strings.
TEST(StoreReader, OptionalMembersTakeTheirDefaults) {
    auto r = parse_tracker_store(store_text(kRequired));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->state.date, "2024-05-14");
    EXPECT_EQ(r->state.accumulatedSeconds, 5u);
    EXPECT_FALSE(r->state.currentSessionStartedAt);
    EXPECT_EQ(
        r->state.workSeconds + r->state.gameSeconds + r->state.webSeconds + r->state.chatSeconds,
        0u);
    EXPECT_EQ(r->state.currentApp, "");
    EXPECT_EQ(r->state.currentTitle, "");
}

// Each case must parse. The array forms are positional: a store of exactly [state, history], a
// state of six or twelve values in member order with null allowed for the mark, and an entry of
// three values. Unknown members are skipped at any level, even repeated, and the date is any
// string.
TEST(StoreReader, AcceptedForms) {
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"members in either order, blanks around",
         " \r\n\t{\"history\":[],\"state\":{" + kRequired + "}}\n "},
        {"the store as a two-element array", "[{" + kRequired + "},[]]"},
        {"the state as an array of its first six",
         "{\"state\":[\"d\",1,2,true,false,null],\"history\":[]}"},
        {"the state as an array of all twelve",
         "{\"state\":[\"d\",1,2,true,false,-3,4,5,6,7,\"a\",\"t\"],\"history\":[]}"},
        {"a history entry as an array", store_text(kRequired, "[[\"2024-05-13\",3,4]]")},
        {"null and negative marks", store_text(kRequired + ",\"currentSessionStartedAt\":-7")},
        {"unknown members at every level, even twice",
         "{\"x\":1,\"x\":{},\"state\":{" + kRequired +
             ",\"extra\":[1,2],\"extra\":null},\"history\":[{\"date\":\"d\",\"seconds\":1,"
             "\"sessions\":2,\"more\":true}]}"},
        {"any string as the date",
         store_text("\"date\":\"not a date\",\"accumulatedSeconds\":0,"
                    "\"sessionCount\":0,\"isRunning\":false,\"isPaused\":false")},
        {"127 nested levels in a skipped member",
         "{\"state\":{" + kRequired + "},\"history\":[],\"deep\":" + nested(126) + "}"},
        {"the largest integers",
         store_text(kRequired + ",\"workSeconds\":18446744073709551615,"
                                "\"currentSessionStartedAt\":9223372036854775807")},
    };
    // The error text is read only when r failed, since r holds no error on success.
    for (const auto& c : cases) {
        auto r = parse_tracker_store(c.text);
        EXPECT_TRUE(r) << c.what << ": " << (r ? "" : r.error());
    }
}

// Bytes that are not valid UTF-8 inside strings do not refuse the file. Each bad sequence reads as
// U+FFFD in a known member, as in currentApp. A bad sequence in a skipped unknown member does not
// stop the history after it from loading.
TEST(StoreReader, BytesThatAreNotUtf8ReadAsReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    auto r = parse_tracker_store(
        "{\"state\":{" + kRequired +
        ",\"currentApp\":\"caf\xE9term\",\"x\":\"\xC3\x28\"},"
        "\"history\":[{\"date\":\"2024-05-12\",\"seconds\":3600,\"sessions\":2}]}");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->state.currentApp, "caf" + fffd + "term");
    ASSERT_EQ(r->history.size(), 1u);
    EXPECT_EQ(r->history[0].seconds, 3600u);
}

// Builds a history of forty distinct entries, "d0" to "d39", and checks that none is dropped.
TEST(StoreReader, FortyEntriesAreAllRead) {
    std::string history = "[";
    for (int i = 0; i < 40; ++i)
        history += (i ? "," : "") + std::string("{\"date\":\"d") + std::to_string(i) +
                   "\",\"seconds\":1,\"sessions\":1}";
    history += "]";
    auto r = parse_tracker_store(store_text(kRequired, history));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(r->history.size(), 40u);
}

// Each case must be refused. The cases cover wrong root shapes and array lengths, missing or
// repeated known keys, and keys in another case. They also cover wrong JSON types and null for a
// non-mark member. Integers written with a fraction or exponent, or outside their 64-bit range,
// are refused too, as is one nesting level past the limit. One bad entry among good ones refuses
// the whole file.
TEST(StoreReader, RefusedFiles) {
    const std::string entry = "{\"date\":\"d\",\"seconds\":1,\"sessions\":1}";
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"empty", ""},
        {"not JSON", "tracker"},
        {"trailing text", store_text(kRequired) + " x"},
        {"two values", store_text(kRequired) + store_text(kRequired)},
        {"a byte order mark", "\xEF\xBB\xBF" + store_text(kRequired)},
        {"a string root", "\"store\""},
        {"null root", "null"},
        {"store array of one", "[{" + kRequired + "}]"},
        {"store array of three", "[{" + kRequired + "},[],1]"},
        {"missing state", "{\"history\":[]}"},
        {"missing history", "{\"state\":{" + kRequired + "}}"},
        {"null history", "{\"state\":{" + kRequired + "},\"history\":null}"},
        {"duplicate state",
         "{\"state\":{" + kRequired + "},\"state\":{" + kRequired + "},\"history\":[]}"},
        {"duplicate known state key", store_text(kRequired + ",\"sessionCount\":1")},
        {"missing date",
         store_text(
             "\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":true,\"isPaused\":false")},
        {"missing isPaused",
         store_text(
             "\"date\":\"d\",\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":true")},
        {"a key in another case",
         store_text("\"Date\":\"d\",\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":true,"
                    "\"isPaused\":false")},
        {"total written 5.0",
         store_text("\"date\":\"d\",\"accumulatedSeconds\":5.0,\"sessionCount\":1,\"isRunning\":"
                    "true,\"isPaused\":false")},
        {"total written 5e0",
         store_text("\"date\":\"d\",\"accumulatedSeconds\":5e0,\"sessionCount\":1,\"isRunning\":"
                    "true,\"isPaused\":false")},
        {"total -1", store_text("\"date\":\"d\",\"accumulatedSeconds\":-1,\"sessionCount\":1,"
                                "\"isRunning\":true,\"isPaused\":false")},
        {"total above 64 bits",
         store_text("\"date\":\"d\",\"accumulatedSeconds\":18446744073709551616,\"sessionCount\":1,"
                    "\"isRunning\":true,\"isPaused\":false")},
        {"mark above signed 64 bits",
         store_text(kRequired + ",\"currentSessionStartedAt\":9223372036854775808")},
        {"mark as a fraction", store_text(kRequired + ",\"currentSessionStartedAt\":1.5")},
        {"null counter", store_text(kRequired + ",\"workSeconds\":null")},
        {"null text", store_text(kRequired + ",\"currentApp\":null")},
        {"boolean as a number",
         store_text("\"date\":\"d\",\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":1,"
                    "\"isPaused\":false")},
        {"date as a number",
         store_text("\"date\":20240514,\"accumulatedSeconds\":5,\"sessionCount\":1,\"isRunning\":"
                    "true,\"isPaused\":false")},
        {"state array of five", "{\"state\":[\"d\",1,2,true,false],\"history\":[]}"},
        {"state array of thirteen",
         "{\"state\":[\"d\",1,2,true,false,null,0,0,0,0,\"\",\"\",1],\"history\":[]}"},
        {"a negative seconds in one entry",
         store_text(kRequired, "[" + entry + ",{\"date\":\"d\",\"seconds\":-1,\"sessions\":1}]")},
        {"entry without sessions", store_text(kRequired, "[{\"date\":\"d\",\"seconds\":1}]")},
        {"entry array of two", store_text(kRequired, "[[\"d\",1]]")},
        {"entry array of four", store_text(kRequired, "[[\"d\",1,1,1]]")},
        {"duplicate entry key",
         store_text(kRequired, "[{\"date\":\"d\",\"seconds\":1,\"seconds\":1,\"sessions\":1}]")},
        {"128 nested levels",
         "{\"state\":{" + kRequired + "},\"history\":[],\"deep\":" + nested(127) + "}"},
    };
    // Only the refusal is checked here, not its message.
    for (const auto& c : cases) EXPECT_FALSE(parse_tracker_store(c.text)) << c.what;
}

TEST(StoreReader, TheNestingLimitCountsTheRoot) {
    // As a whole text: 127 levels are a JSON value (of the wrong type), 128 are not.
    auto deep127 = parse_tracker_store(nested(127));
    auto deep128 = parse_tracker_store(nested(128));
    ASSERT_FALSE(deep127);
    ASSERT_FALSE(deep128);
    // A find result of 0 means the message begins with the phrase, not merely contains it.
    EXPECT_EQ(deep128.error().find("recursion limit"), 0u) << deep128.error();
    // nested(127) fails for its root type, so its message must not name the recursion limit.
    EXPECT_EQ(deep127.error().find("recursion limit"), std::string::npos) << deep127.error();
}

}  // namespace
}  // namespace corvexa::tracker
