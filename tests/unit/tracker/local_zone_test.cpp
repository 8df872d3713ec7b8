// The machine's time zone: the first source that names one, and a zone that follows a change
// of the setting.
#include "tracker/local_zone.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "fakes/fake_zone_setting.h"
#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::utc;

TEST(LocalZone, TheMachinesZoneComesFromTheFirstSourceThatNamesOne) {
    struct Case {
        ZoneSources sources;
        const char* want;
    } cases[] = {
        {{"Asia/Tokyo", "/usr/share/zoneinfo/Europe/Berlin", "America/Havana"}, "Asia/Tokyo"},
        {{":Asia/Tokyo", std::nullopt, std::nullopt}, "Asia/Tokyo"},
        {{"Not/AZone", "../usr/share/zoneinfo/Europe/Berlin", "America/Havana"}, "Europe/Berlin"},
        {{std::nullopt, "/etc/nothing", "America/Havana\n"}, "America/Havana"},
        {{std::nullopt, std::nullopt, std::nullopt}, "UTC"},
        {{"", "", "  "}, "UTC"},
    };
    for (const auto& c : cases) EXPECT_EQ(zone_from_sources(c.sources)->name(), c.want);
}

TEST(LocalZone, AFollowingZoneTakesAChangedSettingAtItsNextRefresh) {
    using namespace std::chrono_literals;
    auto setting = std::make_shared<fakes::FakeZoneSetting>(
        platform::ZoneSetting{"America/New_York", std::nullopt, std::nullopt});
    auto zone = following_zone(setting);
    const std::int64_t at = utc(2024, 5, 14, 20, 0, 0);
    EXPECT_EQ(zone->to_local(at), at - 4 * 3600);

    // The wait ends with the change, long before its limit.
    auto waited = std::async(std::launch::async, [&] { zone->wait_for_change(1h); });
    setting->set({"Asia/Tokyo", std::nullopt, std::nullopt});
    ASSERT_EQ(waited.wait_for(60s), std::future_status::ready);

    EXPECT_EQ(zone->to_local(at), at - 4 * 3600);  // not before the refresh
    zone->refresh();
    EXPECT_EQ(zone->name(), "Asia/Tokyo");
    EXPECT_EQ(zone->to_local(at), at + 9 * 3600);
}

}  // namespace
}  // namespace corvexa::tracker
