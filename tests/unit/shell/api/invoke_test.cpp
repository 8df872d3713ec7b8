// The argument text of a page call as the bridge reads it, before the command's decoder: text
// that is not JSON, or that nests deeper than a thread's stack can copy, is refused whole.
#include "shell/api/invoke.h"

#include <gtest/gtest.h>

#include <string>

namespace corvexa {
namespace {

// {"key":"k","value":[[...]]} with the object and `arrays` arrays: arrays + 1 levels.
std::string deep_value_text(int arrays) {
    return R"({"key":"k","value":)" + std::string(static_cast<std::size_t>(arrays), '[') +
           std::string(static_cast<std::size_t>(arrays), ']') + "}";
}

TEST(CallArguments, ReadsJsonAndRefusesTextThatIsNotJson) {
    auto read = shell::read_call_arguments("storage_save", R"({"key":"k","value":[1,{"a":null}]})");
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, Json::parse(R"({"key":"k","value":[1,{"a":null}]})"));
    // Before, such a text read as no arguments: tracker_stop({pauseOnly: true, note: '\ud800'})
    // from the page ran as a full stop.
    for (const char* text : {"", "not json", "{", R"({"key":"a\x41"})",
                             R"({"pauseOnly":true,"n":"\ud800"})", "{\"key\":\"k\"} trailing"}) {
        auto r = shell::read_call_arguments("tracker_stop", text);
        ASSERT_FALSE(r) << text;
        EXPECT_EQ(r.error(), "invalid arguments for command tracker_stop: not a JSON text");
    }
}

TEST(CallArguments, NestingUpToTheLimitIsKeptAndDeeperIsRefused) {
    auto kept =
        shell::read_call_arguments("storage_save", deep_value_text(shell::kMaxArgumentDepth - 1));
    ASSERT_TRUE(kept);
    EXPECT_TRUE((*kept)["value"].is_array());
    const std::string too_deep =
        "invalid arguments for command storage_save: arrays and objects nested deeper than 10000 "
        "levels";
    auto deeper =
        shell::read_call_arguments("storage_save", deep_value_text(shell::kMaxArgumentDepth));
    ASSERT_FALSE(deeper);
    EXPECT_EQ(deeper.error(), too_deep);
    std::string deep_objects;
    for (int i = 0; i <= shell::kMaxArgumentDepth; ++i) deep_objects += "{\"a\":";
    deep_objects += "1" + std::string(static_cast<std::size_t>(shell::kMaxArgumentDepth) + 1, '}');
    EXPECT_FALSE(shell::read_call_arguments("storage_save", deep_objects));
    // A storage_save call nesting 50000 levels used to reach the command whole; taking the value
    // (a copy, then its written form) ran the dispatch thread out of stack and the program died.
    auto far = shell::read_call_arguments("storage_save", deep_value_text(50000));
    ASSERT_FALSE(far);
    EXPECT_EQ(far.error(), too_deep);
}

}  // namespace
}  // namespace corvexa
