// A player's kept copy: an answer to a read sent without waiting lands only where nothing
// newer was heard of since it was asked, one read runs at a time per player, and a read
// afresh is not kept over a change that came while it was under way.
#include "platform/linux/mpris/mpris_copies.h"

#include <gtest/gtest.h>

#include <functional>

namespace corvexa::platform::mpris {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

const std::string kOwner = ":1.7";

dbus::Variant micros(std::int64_t us) {
    return dbus::Variant(us);
}

// A paused player at 10 s that can seek, as its first read kept it at `at`.
PlayerCopies kept_paused_at_10s(Clock::time_point at) {
    PlayerCopies c;
    std::uint64_t version = 0;
    EXPECT_EQ(c.find(kOwner, version), nullptr);
    auto s = std::make_shared<PlayerState>();
    s->apply({{"PlaybackStatus", dbus::Variant(std::string("Paused"))},
              {"CanSeek", dbus::Variant(true)},
              {"Position", micros(10'000'000)}},
             at);
    c.keep(kOwner, version, s);
    return c;
}

std::shared_ptr<const PlayerState> copy_of(PlayerCopies& c) {
    std::uint64_t version = 0;
    return c.find(kOwner, version);
}

TEST(PlayerCopies, AnAnswerLandsOnlyWhereNothingNewerWasHeardSinceItWasAsked) {
    struct Case {
        const char* meanwhile;
        std::function<void(PlayerCopies&)> happen;
        bool copy_left;
        std::optional<bool> can_seek;
        std::optional<std::int64_t> position_us;
    } cases[] = {
        {"nothing", [](PlayerCopies&) {}, true, false, 20'000'000},
        // The change is newer than the answer's properties; the position it did not move is
        // still the answer's.
        {"a change that does not move the position",
         [](PlayerCopies& c) { c.on_changed(kOwner, {{"CanGoNext", dbus::Variant(true)}}, false); },
         true, true, 20'000'000},
        {"a seek", [](PlayerCopies& c) { c.on_seeked(kOwner, 30'000'000); }, true, true,
         30'000'000},
        {"another status, which moves the position",
         [](PlayerCopies& c) {
             c.on_changed(kOwner, {{"PlaybackStatus", dbus::Variant(std::string("Stopped"))}},
                          false);
         },
         true, true, 10'000'000},
        {"an action of ours", [](PlayerCopies& c) { c.forget(kOwner); }, false, {}, {}},
        {"the player left", [](PlayerCopies& c) { c.on_gone(kOwner); }, false, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.meanwhile);
        PlayerCopies c = kept_paused_at_10s(Clock::now() - 10s);
        const auto asked = Clock::now() - 5s;
        auto version = c.begin_read(kOwner);
        ASSERT_TRUE(version);
        k.happen(c);
        PropertiesAnswer answer{true, {{"CanSeek", dbus::Variant(false)}}, micros(20'000'000)};
        EXPECT_FALSE(c.take_properties(kOwner, asked, *version, answer, Clock::now()));
        auto kept = copy_of(c);
        ASSERT_EQ(kept != nullptr, k.copy_left);
        if (!kept) continue;
        EXPECT_EQ(kept->can_seek, k.can_seek);
        EXPECT_EQ(kept->position_at_time(Clock::now()), k.position_us);
    }
}

TEST(PlayerCopies, APositionAnswerGivesWayToASeekHeardMeanwhile) {
    PlayerCopies c = kept_paused_at_10s(Clock::now() - 10s);
    auto asked = Clock::now() - 5s;
    ASSERT_TRUE(c.begin_read(kOwner));
    c.take_position(kOwner, asked, 20'000'000, Clock::now() - 2s);
    EXPECT_EQ(copy_of(c)->position_us, 20'000'000);

    // Asked after that answer arrived, so only the seek is newer than this one.
    asked = Clock::now() - 1s;
    ASSERT_TRUE(c.begin_read(kOwner));
    c.on_seeked(kOwner, 40'000'000);
    c.take_position(kOwner, asked, 25'000'000, Clock::now());
    EXPECT_EQ(copy_of(c)->position_us, 40'000'000);
}

TEST(PlayerCopies, OneReadAtATimeAndOnlyOfACopy) {
    PlayerCopies c;
    EXPECT_FALSE(c.begin_read(kOwner)) << "no copy to correct";
    c = kept_paused_at_10s(Clock::now() - 1s);
    const auto asked = Clock::now();

    ASSERT_TRUE(c.begin_read(kOwner));
    EXPECT_FALSE(c.begin_read(kOwner)) << "a second read while one is under way";
    c.read_not_sent(kOwner);
    auto version = c.begin_read(kOwner);
    ASSERT_TRUE(version) << "a read that was never sent is not under way";

    // A failed answer ends the read and leaves the copy as it was.
    EXPECT_FALSE(c.take_properties(kOwner, asked, *version, PropertiesAnswer{}, Clock::now()));
    EXPECT_EQ(copy_of(c)->can_seek, true);

    // A listing without the position ends the read too, and says to read the position alone.
    version = c.begin_read(kOwner);
    ASSERT_TRUE(version);
    PropertiesAnswer no_position{true, {{"CanSeek", dbus::Variant(false)}}, std::nullopt};
    EXPECT_TRUE(c.take_properties(kOwner, asked, *version, no_position, Clock::now()));
    EXPECT_EQ(copy_of(c)->can_seek, false);
    EXPECT_TRUE(c.begin_read(kOwner));
}

// A player's status read on its own, as every player's is ahead of a refresh, counts like its
// own report of it unless something newer was heard of while it was asked.
TEST(PlayerCopies, AStatusAnswerCountsUnlessSomethingNewerWasHeard) {
    struct Case {
        const char* meanwhile;
        std::function<void(PlayerCopies&)> happen;
        std::optional<std::string> answer;
        bool counts;
        std::optional<std::string> status;  // none: no copy left
    } cases[] = {
        {"nothing", [](PlayerCopies&) {}, "Playing", true, "Playing"},
        {"nothing, the same status", [](PlayerCopies&) {}, "Paused", true, "Paused"},
        {"nothing, but the answer failed", [](PlayerCopies&) {}, std::nullopt, false, "Paused"},
        {"a change of something else",
         [](PlayerCopies& c) { c.on_changed(kOwner, {{"CanGoNext", dbus::Variant(true)}}, false); },
         "Playing", false, "Paused"},
        {"a seek", [](PlayerCopies& c) { c.on_seeked(kOwner, 30'000'000); }, "Playing", false,
         "Paused"},
        {"an action of ours", [](PlayerCopies& c) { c.forget(kOwner); }, "Playing", false,
         std::nullopt},
        {"the player left", [](PlayerCopies& c) { c.on_gone(kOwner); }, "Playing", false,
         std::nullopt},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.meanwhile);
        PlayerCopies c = kept_paused_at_10s(Clock::now() - 10s);
        auto version = c.begin_status_read(kOwner);
        ASSERT_TRUE(version);
        k.happen(c);
        const auto now = Clock::now();
        EXPECT_EQ(c.take_status(kOwner, *version, k.answer, now), k.counts);
        auto kept = copy_of(c);
        ASSERT_EQ(kept != nullptr, k.status.has_value());
        if (!kept) continue;
        EXPECT_EQ(kept->status, k.status);
    }

    // Playing from now on: the position moves on from where the paused player stood.
    PlayerCopies c = kept_paused_at_10s(Clock::now() - 10s);
    auto version = c.begin_status_read(kOwner);
    ASSERT_TRUE(version);
    const auto now = Clock::now();
    ASSERT_TRUE(c.take_status(kOwner, *version, "Playing", now));
    EXPECT_EQ(copy_of(c)->position_at_time(now + 2s), 12'000'000);
}

TEST(PlayerCopies, AStatusReadIsOneAtATimeAndHoldsUpNoOtherRead) {
    PlayerCopies c;
    EXPECT_FALSE(c.begin_status_read(kOwner)) << "no copy to correct";
    c = kept_paused_at_10s(Clock::now() - 1s);
    auto version = c.begin_status_read(kOwner);
    ASSERT_TRUE(version);
    EXPECT_FALSE(c.begin_status_read(kOwner)) << "a second while one is under way";
    EXPECT_TRUE(c.begin_read(kOwner)) << "the properties' read is not held up";
    EXPECT_FALSE(c.begin_status_read(kOwner));
    c.status_read_not_sent(kOwner);
    version = c.begin_status_read(kOwner);
    ASSERT_TRUE(version) << "a read that was never sent is not under way";
    EXPECT_FALSE(c.take_status(kOwner, *version, std::nullopt, Clock::now()));
    EXPECT_TRUE(c.begin_status_read(kOwner)) << "a failed answer ends the read";
}

TEST(PlayerCopies, AReadAfreshIsNotKeptOverAChangeThatCameWhileItRan) {
    struct Case {
        const char* meanwhile;
        std::function<void(PlayerCopies&)> happen;
        bool kept;
    } cases[] = {
        {"nothing", [](PlayerCopies&) {}, true},
        {"a change",
         [](PlayerCopies& c) {
             c.on_changed(kOwner, {{"PlaybackStatus", dbus::Variant(std::string("Playing"))}},
                          false);
         },
         false},
        {"a seek", [](PlayerCopies& c) { c.on_seeked(kOwner, 1); }, false},
        {"an action of ours", [](PlayerCopies& c) { c.forget(kOwner); }, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.meanwhile);
        PlayerCopies c;
        std::uint64_t version = 0;
        ASSERT_EQ(c.find(kOwner, version), nullptr);
        k.happen(c);
        c.keep(kOwner, version, std::make_shared<PlayerState>());
        EXPECT_EQ(copy_of(c) != nullptr, k.kept);
    }
}

TEST(PlayerCopies, SignalsKeepTheCopyCurrentOrDropIt) {
    const auto t0 = Clock::now() - 10s;
    PlayerCopies c = kept_paused_at_10s(t0);

    // A change that says everything is taken in; one that moves the position without saying
    // where to asks for it to be read again.
    EXPECT_FALSE(c.on_changed(kOwner, {{"CanSeek", dbus::Variant(false)}}, false));
    EXPECT_EQ(copy_of(c)->can_seek, false);
    EXPECT_TRUE(
        c.on_changed(kOwner, {{"PlaybackStatus", dbus::Variant(std::string("Playing"))}}, false));
    EXPECT_EQ(copy_of(c)->status, "Playing");

    // A property only said to be invalid, or a seek that does not decode: read afresh.
    c.on_changed(kOwner, {}, true);
    EXPECT_EQ(copy_of(c), nullptr);
    c = kept_paused_at_10s(t0);
    c.on_seeked(kOwner, std::nullopt);
    EXPECT_EQ(copy_of(c), nullptr);
}

TEST(PlayerCopies, AShownPlayerThatLeftIsShownAfreshWhenItComesBack) {
    PlayerCopies c = kept_paused_at_10s(Clock::now());
    EXPECT_TRUE(c.show(kOwner));
    EXPECT_FALSE(c.show(kOwner)) << "already shown";
    c.on_gone(kOwner);
    EXPECT_EQ(c.shown(), "");
    EXPECT_EQ(copy_of(c), nullptr);
    // The same connection taking a player name again is shown (and so read) anew.
    EXPECT_TRUE(c.show(kOwner));
}

}  // namespace
}  // namespace corvexa::platform::mpris
