// A player's reported state as the bus's change signals keep it: the position moves on by the
// rate while playing, and is taken for stale (to be read again) once something that moves it
// is reported without a position.
#include "platform/linux/mpris/mpris_state.h"

#include <gtest/gtest.h>

namespace corvexa::platform::mpris {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

Props track(const char* id, const char* title, std::int64_t length_us) {
    Props metadata{{"mpris:trackid", dbus::Variant(dbus::ObjectPath(id))},
                   {"xesam:title", dbus::Variant(std::string(title))},
                   {"xesam:artist", dbus::Variant(std::vector<std::string>{"One", "Two"})},
                   {"mpris:length", dbus::Variant(length_us)}};
    return {{"Metadata", dbus::Variant(metadata)}};
}

TEST(PlayerState, APositionMovesOnByTheRateOnlyWhilePlaying) {
    const auto t0 = Clock::now();
    struct Case {
        const char* status;
        double rate;
        std::int64_t after_2s;
    } cases[] = {
        {"Playing", 1.0, 12'000'000},
        {"Playing", 1.5, 13'000'000},
        {"Paused", 1.0, 10'000'000},
        {"Playing", 0.0, 10'000'000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.status) + " at " + std::to_string(c.rate));
        PlayerState s;
        s.apply({{"PlaybackStatus", dbus::Variant(std::string(c.status))},
                 {"Rate", dbus::Variant(c.rate)},
                 {"Position", dbus::Variant(std::int64_t{10'000'000})}},
                t0);
        EXPECT_FALSE(s.position_stale);
        EXPECT_EQ(s.position_at_time(t0 + 2s), c.after_2s);
    }
}

TEST(PlayerState, AnotherTrackOrStatusMakesThePositionStaleButKeepsWhereItWas) {
    const auto t0 = Clock::now();
    PlayerState s;
    Props all = track("/t/1", "First", 90'000'000);
    all["PlaybackStatus"] = dbus::Variant(std::string("Playing"));
    all["Position"] = dbus::Variant(std::int64_t{1'000'000});
    EXPECT_FALSE(s.apply(all, t0));
    EXPECT_EQ(s.title, "First");
    EXPECT_EQ(s.artist, "One, Two");
    EXPECT_EQ(s.length_us, 90'000'000);

    // Only a property that does not move the position: nothing to read again.
    EXPECT_FALSE(s.apply({{"CanGoNext", dbus::Variant(true)}}, t0 + 1s));
    EXPECT_EQ(s.can_go_next, true);

    // Paused after three seconds of playing: kept at 4 s, and read again when next needed.
    EXPECT_TRUE(s.apply({{"PlaybackStatus", dbus::Variant(std::string("Paused"))}}, t0 + 3s));
    EXPECT_EQ(s.position_at_time(t0 + 10s), 4'000'000);

    // A new position (as read afresh or signalled) is current again.
    EXPECT_FALSE(s.apply({{"Position", dbus::Variant(std::int64_t{7'000'000})}}, t0 + 4s));
    EXPECT_TRUE(s.apply(track("/t/2", "Second", 60'000'000), t0 + 5s));
    EXPECT_EQ(s.title, "Second");
    EXPECT_EQ(s.track_id, "/t/2");
}

}  // namespace
}  // namespace corvexa::platform::mpris
