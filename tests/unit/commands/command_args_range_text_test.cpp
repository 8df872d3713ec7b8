// An out-of-range refusal names the value as the page sent it. The JSON reader keeps "-0" as
// the signed integer 0, which once made the text claim that 0 is out of range.
#include <gtest/gtest.h>

#include "commands/command_args.h"

namespace corvexa {
namespace {

TEST(CommandArgsRangeText, NegativeZeroIsRefusedAndNamedAsSent) {
    shell::InvokePayload p = Json::parse(R"({"volume":-0,"positionMs":-0})");
    CommandArgs a("set_volume", p);
    auto v = a.u8("volume");
    ASSERT_FALSE(v);
    EXPECT_EQ(v.error(),
              "invalid argument volume for command set_volume: -0 is out of range for an "
              "unsigned 8-bit integer");
    auto pos = a.optional_u64("positionMs");
    ASSERT_FALSE(pos);
    EXPECT_EQ(pos.error(),
              "invalid argument positionMs for command set_volume: -0 is out of range for an "
              "unsigned 64-bit integer");
}

}  // namespace
}  // namespace corvexa
