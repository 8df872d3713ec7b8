// The argument text of a page call as the bridge reads it, up to the command's decoder: text
// that is not JSON, or that nests deeper than a thread's stack can copy, is no arguments.
#include <gtest/gtest.h>

#include <string>

#include "lib/command_args.h"
#include "shell/api/invoke.h"

namespace corvexa {
namespace {

// {"key":"k","value":[[...]]} with the object and `arrays` arrays: arrays + 1 levels.
std::string deep_value_text(int arrays) {
    return R"({"key":"k","value":)" + std::string(static_cast<std::size_t>(arrays), '[') +
           std::string(static_cast<std::size_t>(arrays), ']') + "}";
}

TEST(CallArguments, ReadsJsonAndTakesTextThatIsNotJsonAsNoArguments) {
    EXPECT_EQ(shell::read_call_arguments(R"({"key":"k","value":[1,{"a":null}]})"),
              Json::parse(R"({"key":"k","value":[1,{"a":null}]})"));
    EXPECT_EQ(shell::read_call_arguments("[1,2]"), Json::parse("[1,2]"));
    for (const char* text : {"", "not json", "{", R"({"key":"a\x41"})", R"({"key":"\ud800"})",
                             "{\"key\":\"k\"} trailing"})
        EXPECT_EQ(shell::read_call_arguments(text), Json::object()) << text;
}

TEST(CallArguments, NestingUpToTheLimitIsKeptAndDeeperIsNoArguments) {
    const Json kept = shell::read_call_arguments(deep_value_text(shell::kMaxArgumentDepth - 1));
    ASSERT_TRUE(kept.contains("value"));
    EXPECT_TRUE(kept["value"].is_array());
    EXPECT_EQ(shell::read_call_arguments(deep_value_text(shell::kMaxArgumentDepth)),
              Json::object());
    std::string deep_objects;
    for (int i = 0; i <= shell::kMaxArgumentDepth; ++i) deep_objects += "{\"a\":";
    deep_objects += "1" + std::string(static_cast<std::size_t>(shell::kMaxArgumentDepth) + 1, '}');
    EXPECT_EQ(shell::read_call_arguments(deep_objects), Json::object());
}

// A storage_save call whose value nests 50000 levels used to reach the decoder whole; taking
// the value (a copy, then its written form) ran the dispatch thread out of stack and the
// program died. It is now refused like a call without arguments.
TEST(CallArguments, AFarTooDeepValueReachesTheDecoderAsAMissingArgument) {
    const shell::InvokePayload payload = shell::read_call_arguments(deep_value_text(50000));
    CommandArgs args("storage_save", payload);
    auto key = args.text("key");
    ASSERT_FALSE(key);
    EXPECT_EQ(key.error(), missing_argument_text("storage_save", "key"));
    auto value = args.any("value");
    ASSERT_FALSE(value);
    EXPECT_EQ(value.error(), missing_argument_text("storage_save", "value"));
}

}  // namespace
}  // namespace corvexa
