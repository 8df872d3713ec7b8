#include "runtime/interval.h"

#include <gtest/gtest.h>

#include "runtime/notifier.h"

namespace corvexa::runtime {
namespace {

using namespace std::chrono_literals;
using Clock = IntervalSchedule::Clock;

TEST(IntervalSchedule, FirstTickAtOnceThenOnTheGrid) {
    const auto t0 = Clock::time_point{} + 100s;
    IntervalSchedule s(t0, 1s);
    EXPECT_EQ(s.next_deadline(), t0);
    s.take(t0);
    EXPECT_EQ(s.next_deadline(), t0 + 1s);
    s.take(t0 + 1s + 20ms);  // a little late: the grid holds
    EXPECT_EQ(s.next_deadline(), t0 + 2s);
}

TEST(IntervalSchedule, MissedTicksAreSkippedNotDeliveredInABurst) {
    const auto t0 = Clock::time_point{} + 100s;
    IntervalSchedule s(t0, 1s);
    s.take(t0);
    // The worker stalls for 5.3 s: one tick now, and the next one back on the grid.
    s.take(t0 + 5300ms);
    EXPECT_EQ(s.next_deadline(), t0 + 6s);
    s.take(t0 + 6s);
    EXPECT_EQ(s.next_deadline(), t0 + 7s);
}

TEST(Interval, TickOrReturnsEarlyWhenNotified) {
    Interval iv(1h);
    iv.tick();  // the first tick is due at once
    Notifier n;
    n.notify_one();
    EXPECT_TRUE(iv.tick_or(n));
}

}  // namespace
}  // namespace corvexa::runtime
