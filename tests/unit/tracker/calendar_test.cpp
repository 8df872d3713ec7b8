// Local calendar days: their written form and the calendar's ends.
#include "tracker/calendar.h"

#include <gtest/gtest.h>

namespace corvexa::tracker {
namespace {

TEST(Calendar, Days) {
    EXPECT_EQ(format_day(*parse_day("2024-02-29")), "2024-02-29");
    EXPECT_FALSE(parse_day("2023-02-29"));
    EXPECT_FALSE(parse_day("2024-05-14 "));
    EXPECT_FALSE(parse_day("32768-01-01"));
    EXPECT_EQ(parse_day("2024-5-4"), parse_day("2024-05-04"));
    EXPECT_FALSE(next_day(*parse_day("32767-12-31")));
    EXPECT_EQ(format_day(*parse_day("-0001-03-01")), "-0001-03-01");
}

}  // namespace
}  // namespace corvexa::tracker
