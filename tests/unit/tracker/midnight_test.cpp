// How long the midnight task sleeps: until the next local midnight, or its fallbacks.
#include "tracker/midnight.h"

#include <gtest/gtest.h>

#include "fakes/fake_time_zone.h"
#include "tracker/calendar.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using namespace std::chrono_literals;
using testing::utc;
using Tp = std::chrono::system_clock::time_point;

Tp at(std::int64_t unix_seconds, std::chrono::milliseconds ms = 0ms) {
    return Tp(std::chrono::seconds(unix_seconds)) + ms;
}

TEST(MidnightTask, SleepsUntilTheNextLocalMidnight) {
    struct Case {
        const char* what;
        std::shared_ptr<LocalZone> zone;
        Tp now;
        std::chrono::nanoseconds want;
    } cases[] = {
        {"23:59:59.990", utc_zone(), at(utc(2024, 5, 14, 23, 59, 59), 990ms), 10ms},
        {"at midnight itself", utc_zone(), at(utc(2024, 5, 15)), 24h},
        {"a fixed offset", std::make_shared<fakes::FakeTimeZone>(3 * 3600),
         at(utc(2024, 5, 14, 20, 30)), 30min},
        // Havana 2013-03-10 has no 00:00: wake at 01:00 CDT, an hour after 23:00 EST.
        {"midnight skipped", named_zone("America/Havana"), at(utc(2013, 3, 10, 4)), 1h},
        // Havana 2013-11-03 has 00:00 twice: wake at the first (04:00 UTC).
        {"midnight twice", named_zone("America/Havana"), at(utc(2013, 11, 3, 3, 30)), 30min},
        // Apia skipped 2011-12-30 whole: neither 00:00 nor 01:00 exists.
        {"a day skipped", named_zone("Pacific/Apia"), at(utc(2011, 12, 29, 22)), 24h},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(c.zone) << c.what << ": zone missing from the system's database";
        EXPECT_EQ(duration_until_next_midnight(c.now, *c.zone), c.want) << c.what;
    }
}

TEST(MidnightTask, ATomorrowBeyondTheCalendarWaitsAMinute) {
    // The last day the calendar knows: "tomorrow" stays today, whose midnight is past.
    const std::int64_t now = utc(2024, 5, 14);
    const LocalDay last = *parse_day("32767-12-31");
    fakes::FakeTimeZone end_of_calendar(last * 86400 + 12 * 3600 - now);  // noon there
    EXPECT_EQ(duration_until_next_midnight(at(now), end_of_calendar), 60s);
}

}  // namespace
}  // namespace corvexa::tracker
