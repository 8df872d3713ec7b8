// The idle arithmetic over the compositor's idle events.
#include "platform/linux/wayland/wayland_idle.h"

#include <gtest/gtest.h>

namespace corvexa::platform::linux_desktop {
namespace {

TEST(IdleTracker, ActiveIsUnderASecondAndIdleCountsFromTheTimeout) {
    IdleTracker t(1000);
    EXPECT_EQ(t.idle_ms(50'000), 0u);
    // Told "idle" at 10 s: the last input was at 9 s.
    t.idled(10'000);
    EXPECT_EQ(t.idle_ms(10'000), 1000u);
    EXPECT_EQ(t.idle_ms(129'000), 120'000u);
    t.resumed();
    EXPECT_EQ(t.idle_ms(130'000), 0u);
    // A very long idle stays at the largest the counter holds.
    t.idled(0);
    EXPECT_EQ(t.idle_ms(std::uint64_t{1} << 40), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
