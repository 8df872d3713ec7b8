// The running tracker follows a change of the system's time zone: today, and the midnight the
// midnight task waits for, are those of the zone set now, without a restart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <optional>
#include <string>

#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "platform/linux/zone_setting_files.h"
#include "tracker/midnight.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Unix seconds of 2024-05-14 20:00:00 UTC: 16:00 of the 14th in New York (UTC-4), 05:00 of
// the 15th in Tokyo (UTC+9).
constexpr std::int64_t kNow = 1715716800;

// Points the zone link at `zone` the way the system's tools do: a new link renamed over the
// old one.
void point_link(const fs::path& link, const std::string& zone) {
    const fs::path tmp = link.string() + ".new";
    fs::remove(tmp);
    fs::create_symlink("/usr/share/zoneinfo/" + zone, tmp);
    fs::rename(tmp, link);
}

class ZoneFollow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The variable would win over the files.
        if (const char* tz = std::getenv("TZ")) saved_tz_ = tz;
        ::unsetenv("TZ");
        dir_ = fs::temp_directory_path() / ("corvexa-zone-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        if (saved_tz_) ::setenv("TZ", saved_tz_->c_str(), 1);
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path dir_;
    std::optional<std::string> saved_tz_;
};

TEST_F(ZoneFollow, AChangeOfTheZoneLinkMovesTodayAndItsMidnight) {
    const fs::path link = dir_ / "localtime";
    point_link(link, "America/New_York");
    auto setting = std::make_shared<platform::linux_desktop::FileZoneSetting>(
        platform::linux_desktop::ZoneFiles{link, dir_ / "timezone"});
    auto clock = std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(kNow));
    auto app = std::make_shared<fakes::FakeApp>();
    auto tracker = TrackerManager::create_with(
        {clock, following_zone(setting), std::make_shared<fakes::FakeForegroundProbe>(), nullptr},
        dir_ / "tracker_store.json");

    EXPECT_EQ(tracker->get_state().date, "2024-05-14");
    // New York's next midnight is 04:00 UTC.
    EXPECT_EQ(duration_until_next_midnight(clock->now(), tracker->zone()), 8h);

    // The midnight task's wait ends when the zone changes, long before its limit.
    auto waited = std::async(std::launch::async, [&] { tracker->zone().wait_for_change(1h); });
    point_link(link, "Asia/Tokyo");
    ASSERT_EQ(waited.wait_for(60s), std::future_status::ready);

    // The next check finds the day that has begun in the new zone.
    tracker->check_midnight(*app);
    EXPECT_EQ(tracker->get_state().date, "2024-05-15");
    ASSERT_FALSE(tracker->get_history().empty());
    EXPECT_EQ(tracker->get_history().front().date, "2024-05-14");
    // And the next midnight is Tokyo's: 15:00 UTC on the 15th.
    EXPECT_EQ(duration_until_next_midnight(clock->now(), tracker->zone()), 19h);
}

// The tick reads the setting every second: each reading shows the change made before it, at
// once, however the change was made, also after the folder holding the files was replaced.
TEST_F(ZoneFollow, EveryReadingShowsTheSettingAsItIsNow) {
    const fs::path link = dir_ / "localtime";
    const fs::path name_file = dir_ / "timezone";
    auto write_name = [&](const std::string& text) { std::ofstream(name_file) << text; };
    platform::linux_desktop::FileZoneSetting setting({link, name_file});
    using Setting = platform::ZoneSetting;
    const std::string ny = "/usr/share/zoneinfo/America/New_York";
    const std::string tokyo = "/usr/share/zoneinfo/Asia/Tokyo";
    struct Case {
        const char* change;
        std::function<void()> make;
        Setting expected;
    };
    const Case cases[] = {
        {"the link made",
         [&] { point_link(link, "America/New_York"); },
         {std::nullopt, ny, std::nullopt}},
        {"the name file made",
         [&] { write_name("Europe/Berlin\n"); },
         {std::nullopt, ny, "Europe/Berlin"}},
        {"the link renamed over",
         [&] { point_link(link, "Asia/Tokyo"); },
         {std::nullopt, tokyo, "Europe/Berlin"}},
        {"the name file rewritten in place",
         [&] { write_name("Europe/Paris\n"); },
         {std::nullopt, tokyo, "Europe/Paris"}},
        {"the variable set",
         [&] { ::setenv("TZ", "Asia/Kolkata", 1); },
         {"Asia/Kolkata", tokyo, "Europe/Paris"}},
        {"the variable unset", [&] { ::unsetenv("TZ"); }, {std::nullopt, tokyo, "Europe/Paris"}},
        {"the name file removed",
         [&] { fs::remove(name_file); },
         {std::nullopt, tokyo, std::nullopt}},
        {"the folder replaced",
         [&] {
             fs::remove_all(dir_);
             fs::create_directories(dir_);
             point_link(link, "America/New_York");
         },
         {std::nullopt, ny, std::nullopt}},
        {"the link renamed over in the new folder",
         [&] { point_link(link, "Asia/Tokyo"); },
         {std::nullopt, tokyo, std::nullopt}},
    };
    EXPECT_EQ(setting.read(), Setting{});
    for (const auto& c : cases) {
        c.make();
        // Twice: the second reading comes from what the first one kept.
        EXPECT_EQ(setting.read(), c.expected) << c.change;
        EXPECT_EQ(setting.read(), c.expected) << c.change;
    }
}

}  // namespace
}  // namespace corvexa::tracker
