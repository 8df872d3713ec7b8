// The player list: read once, then kept from the bus's announcements, which know a name better
// than a reading that was under way when it came; one entry per owning connection, in the
// order the connections came.
#include "platform/linux/mpris/mpris_players.h"

#include <gtest/gtest.h>

#include <optional>

namespace corvexa::platform::mpris {
namespace {

const std::string kMpv = "org.mpris.MediaPlayer2.mpv";
const std::string kVlc = "org.mpris.MediaPlayer2.vlc";
const std::string kVlcInstance = "org.mpris.MediaPlayer2.vlc.instance42";
const std::string kVlcExtra = "org.mpris.MediaPlayer2.vlc.extra";

std::vector<std::string> listed(const PlayerList& list) {
    std::vector<std::string> out;
    for (const auto& p : list.players()) out.push_back(p.owner + " " + p.bus_name);
    return out;
}

TEST(PlayerList, AnnouncementsDuringAReadingAreKnownBetterThanIt) {
    PlayerList list;
    const auto reading = list.begin_reading();
    // While the names were being read, mpv left and VLC came.
    list.on_owner_changed(kMpv, ":1.5", "");
    list.on_owner_changed(kVlc, "", ":1.9");
    list.end_reading(reading,
                     std::vector<PlayerName>{{kMpv, ":1.5"}, {"org.mpris.MediaPlayer2.x", ":1.6"}});
    EXPECT_TRUE(list.known());
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.6 org.mpris.MediaPlayer2.x",
                                                      ":1.9 org.mpris.MediaPlayer2.vlc"}));

    // After the reading an announcement of a name it brought counts as any other.
    EXPECT_TRUE(list.on_owner_changed("org.mpris.MediaPlayer2.x", ":1.6", ""));
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.9 org.mpris.MediaPlayer2.vlc"}));
}

// A reading brings every name of a connection with its owner; the list keeps them all, so a
// connection found with two names stays when it lets go of the one it is listed by.
TEST(PlayerList, AReadingKeepsEveryNameOfAnOwner) {
    PlayerList list;
    const auto reading = list.begin_reading();
    EXPECT_TRUE(list.end_reading(reading,
                                 std::vector<PlayerName>{
                                     {kVlcInstance, ":1.9"}, {kMpv, ":1.5"}, {kVlc, ":1.9"}})
                    .empty());
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.5 " + kMpv, ":1.9 " + kVlc}));
    EXPECT_FALSE(list.on_owner_changed(kVlc, ":1.9", "")) << "it still owns " << kVlcInstance;
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.5 " + kMpv, ":1.9 " + kVlcInstance}));
    EXPECT_TRUE(list.on_owner_changed(kVlcInstance, ":1.9", ""));
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.5 " + kMpv}));
}

// Where the names are listed straight from a reading, a connection is listed once as well.
TEST(PlayerList, OnePerOwnerUnderItsSmallestNameInTheOrderOfTheSerials) {
    const auto players = one_per_owner(
        {{kVlcInstance, ":1.10"}, {kMpv, ":1.9"}, {kVlc, ":1.10"}, {kMpv + ".instance3", ":1.9"}});
    std::vector<std::string> out;
    for (const auto& p : players) out.push_back(p.owner + " " + p.bus_name);
    EXPECT_EQ(out, (std::vector<std::string>{":1.9 " + kMpv, ":1.10 " + kVlc}));
}

// An owner that lets go of a name while the list is read may hold another that the reading
// brings: it is gone only when it holds none once the reading has ended, and it is told then,
// not before. Whatever the changes, the reading lists the connection :1.9 with both its names
// (or nothing, or fails).
TEST(PlayerList, AnOwnerThatLetsGoOfANameDuringTheReadingIsGoneOnlyWithoutAnother) {
    struct Change {
        std::string name, old_owner, new_owner;
    };
    const std::vector<PlayerName> both{{kVlc, ":1.9"}, {kVlcInstance, ":1.9"}};
    struct Case {
        const char* name;
        std::vector<Change> changes;
        std::optional<std::vector<PlayerName>> read;  // nullopt: the reading failed
        std::vector<std::string> gone;                // as end_reading tells
        std::vector<std::string> listed;
    } cases[] = {
        {"lets go of the name it is listed by",
         {{kVlc, ":1.9", ""}},
         both,
         {},
         {":1.9 " + kVlcInstance}},
        {"lets go of both", {{kVlc, ":1.9", ""}, {kVlcInstance, ":1.9", ""}}, both, {":1.9"}, {}},
        {"hands one on to another connection",
         {{kVlc, ":1.9", ":1.12"}},
         both,
         {},
         {":1.9 " + kVlcInstance, ":1.12 " + kVlc}},
        {"takes a name and lets it go again",
         {{kVlcExtra, "", ":1.9"}, {kVlcExtra, ":1.9", ""}},
         both,
         {},
         {":1.9 " + kVlc}},
        {"had left before the names were listed",
         {{kVlc, ":1.9", ""}},
         std::vector<PlayerName>{},
         {":1.9"},
         {}},
        {"the reading failed", {{kVlc, ":1.9", ""}}, std::nullopt, {":1.9"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerList list;
        const auto reading = list.begin_reading();
        for (const auto& change : c.changes)
            EXPECT_FALSE(list.on_owner_changed(change.name, change.old_owner, change.new_owner))
                << change.name << " " << change.old_owner << " -> " << change.new_owner;
        const Result<std::vector<PlayerName>> read =
            c.read ? Result<std::vector<PlayerName>>(*c.read) : make_error("no bus");
        EXPECT_EQ(list.end_reading(reading, read), c.gone);
        EXPECT_EQ(listed(list), c.listed);
    }
}

// Readings that overlap (several callers before the first reading ends, or one during a
// reconnect's) each keep what was announced while they ran, and a player that left is told
// gone once the last of them has ended, whichever order they end in. The connection :1.5
// owns only mpv; each reading's answer is what the bus listed when it was asked.
TEST(PlayerList, OverlappingReadingsEachKeepWhatWasAnnouncedWhileTheyRan) {
    const std::vector<PlayerName> mpv{{kMpv, ":1.5"}};
    struct Case {
        const char* name;
        // The steps in order: 'A' and 'B' begin a reading, 'a' and 'b' end it with its answer,
        // 'x' is :1.5 letting go of mpv.
        const char* steps;
        std::vector<PlayerName> answer_a, answer_b;
        std::vector<std::string> gone_at_a, gone_at_b;  // as each end_reading tells
    } cases[] = {
        {"the name dropped before the second began; the first answers with it",
         "AxBab",
         mpv,
         {},
         {},
         {":1.5"}},
        {"the name dropped between the two ends; the second answers with it",
         "ABaxb",
         mpv,
         mpv,
         {},
         {":1.5"}},
        {"the second ends first with the name", "ABxba", mpv, mpv, {":1.5"}, {}},
        {"no name dropped: both answers are kept", "ABab", mpv, mpv, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerList list;
        std::optional<PlayerList::Reading> a, b;
        for (const char* step = c.steps; *step; ++step) {
            switch (*step) {
                case 'A':
                    a = list.begin_reading();
                    break;
                case 'B':
                    b = list.begin_reading();
                    break;
                case 'a':
                    EXPECT_EQ(list.end_reading(*a, c.answer_a), c.gone_at_a);
                    break;
                case 'b':
                    EXPECT_EQ(list.end_reading(*b, c.answer_b), c.gone_at_b);
                    break;
                case 'x':
                    EXPECT_FALSE(list.on_owner_changed(kMpv, ":1.5", ""));
                    break;
            }
        }
        EXPECT_TRUE(list.known());
        const bool dropped = std::string(c.steps).find('x') != std::string::npos;
        EXPECT_EQ(listed(list),
                  dropped ? std::vector<std::string>{} : std::vector<std::string>{":1.5 " + kMpv});
        // Told once: after the readings the next change is an ordinary one.
        if (!dropped) {
            EXPECT_TRUE(list.on_owner_changed(kMpv, ":1.5", ""));
        }
    }
}

TEST(PlayerList, AFailedReadingLeavesTheListUnknown) {
    PlayerList list;
    const auto failed = list.begin_reading();
    list.end_reading(failed, make_error("no bus"));
    EXPECT_FALSE(list.known());
    const auto reading = list.begin_reading();
    list.end_reading(reading, std::vector<PlayerName>{{kMpv, ":1.5"}});
    EXPECT_TRUE(list.known());
    list.forget();
    EXPECT_FALSE(list.known());
    EXPECT_TRUE(list.players().empty());
}

TEST(PlayerList, AConnectionIsListedOnceUnderItsSmallestNameAndGoesWithItsLast) {
    PlayerList list;
    const auto reading = list.begin_reading();
    list.end_reading(reading, std::vector<PlayerName>{});
    EXPECT_FALSE(list.on_owner_changed(kVlcInstance, "", ":1.9"));
    EXPECT_FALSE(list.on_owner_changed(kVlc, "", ":1.9"));
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.9 " + kVlc}));
    EXPECT_FALSE(list.on_owner_changed(kVlc, ":1.9", "")) << "it still owns a player name";
    EXPECT_EQ(listed(list), (std::vector<std::string>{":1.9 " + kVlcInstance}));
    EXPECT_TRUE(list.on_owner_changed(kVlcInstance, ":1.9", ""));
    EXPECT_TRUE(list.players().empty());
}

// The answer that tells the bus a player left: only with the last player name its connection
// holds, as a connection may take a second name and let it go again; a connection the list
// does not hold at all (not read yet) has no name known to it and counts as gone.
TEST(PlayerList, AnOwnerLeavesWithTheLastPlayerNameItHolds) {
    const std::string extra = "org.mpris.MediaPlayer2.corvexa.extra";
    struct Change {
        std::string name, old_owner, new_owner;
        bool gone;
    };
    struct Case {
        const char* name;
        bool read;  // the list was read (empty) before the changes
        std::vector<Change> changes;
        std::vector<std::string> listed;
    } cases[] = {
        {"a second name taken and let go",
         true,
         {{kMpv, "", ":1.5", false}, {extra, "", ":1.5", false}, {extra, ":1.5", "", false}},
         {":1.5 " + kMpv}},
        {"its name handed on to another connection",
         true,
         {{kMpv, "", ":1.5", false}, {kMpv, ":1.5", ":1.7", true}},
         {":1.7 " + kMpv}},
        {"a name of another connection goes",
         true,
         {{kMpv, "", ":1.5", false}, {kVlc, "", ":1.9", false}, {kVlc, ":1.9", "", true}},
         {":1.5 " + kMpv}},
        {"an owner the list does not hold", false, {{kMpv, ":1.5", "", true}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlayerList list;
        if (c.read) {
            const auto reading = list.begin_reading();
            list.end_reading(reading, std::vector<PlayerName>{});
        }
        for (const auto& change : c.changes) {
            SCOPED_TRACE(change.name + " " + change.old_owner + " -> " + change.new_owner);
            EXPECT_EQ(list.on_owner_changed(change.name, change.old_owner, change.new_owner),
                      change.gone);
        }
        EXPECT_EQ(listed(list), c.listed);
    }
}

TEST(PlayerList, OrderedByTheOwnersSerialsAsNumbers) {
    PlayerList list;
    for (const char* owner : {":1.10", ":2.1", ":1.9", "odd", ":1.100"})
        list.on_owner_changed(std::string(kPlayerPrefix) + "p" + owner, "", owner);
    std::vector<std::string> owners;
    for (const auto& p : list.players()) owners.push_back(p.owner);
    EXPECT_EQ(owners, (std::vector<std::string>{":1.9", ":1.10", ":1.100", ":2.1", "odd"}));
}

TEST(PlayerList, OnlyNamesUnderThePlayersPrefixWithAPlayerNameArePlayers) {
    struct Case {
        const char* name;
        bool player;
    } cases[] = {
        {"org.mpris.MediaPlayer2.mpv", true}, {"org.mpris.MediaPlayer2.vlc.instance42", true},
        {"org.mpris.MediaPlayer2.", false},   {"org.mpris.MediaPlayer2", false},
        {"org.freedesktop.DBus", false},      {":1.5", false},
    };
    for (const auto& c : cases) EXPECT_EQ(is_player_name(c.name), c.player) << c.name;
}

}  // namespace
}  // namespace corvexa::platform::mpris
