// The current player is the one that most recently entered "Playing": a player that goes on
// playing, or pauses, does not take it over from another; one that leaves gives it up.
#include "platform/linux/mpris/mpris_current.h"

#include <gtest/gtest.h>

namespace corvexa::platform::mpris {
namespace {

TEST(CurrentPlayer, TheLastToEnterPlayingIsCurrent) {
    struct Step {
        const char* owner;
        const char* status;  // nullptr: the owner left
        const char* current;
        bool told;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"entering playing",
         {{":1.5", "Playing", ":1.5", true}, {":1.6", "Playing", ":1.6", true}}},
        {"going on playing takes nothing over",
         {{":1.5", "Playing", ":1.5", true},
          {":1.6", "Playing", ":1.6", true},
          {":1.5", "Playing", ":1.6", false}}},
        {"a pause keeps it current, playing again keeps it",
         {{":1.5", "Playing", ":1.5", true},
          {":1.5", "Paused", ":1.5", false},
          {":1.5", "Playing", ":1.5", false}}},
        {"after a pause, playing again takes it back",
         {{":1.5", "Playing", ":1.5", true},
          {":1.6", "Playing", ":1.6", true},
          {":1.5", "Paused", ":1.6", false},
          {":1.5", "Playing", ":1.5", true}}},
        {"leaving gives it up, to nobody",
         {{":1.5", "Playing", ":1.5", true},
          {":1.6", "Playing", ":1.6", true},
          {":1.6", nullptr, "", true},
          {":1.5", nullptr, "", false}}},
        {"a connection that left and took a player name again enters playing anew",
         {{":1.5", "Playing", ":1.5", true},
          {":1.5", nullptr, "", true},
          {":1.5", "Playing", ":1.5", true}}},
        {"a status that is no text is not playing",
         {{":1.5", "", "", false}, {":1.5", "Playing", ":1.5", true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CurrentPlayer current;
        for (const auto& s : c.steps) {
            SCOPED_TRACE(std::string(s.owner) + " " + (s.status ? s.status : "left"));
            const bool told =
                s.status ? current.on_status(s.owner, s.status) : current.on_owner_left(s.owner);
            EXPECT_EQ(told, s.told);
            EXPECT_EQ(current.owner(), s.current);
        }
    }
}

TEST(CurrentPlayer, TheStartsReadingGivesWayToWhatWasHeardMeanwhile) {
    StatusReading read{{{":1.5", "Playing"}, {":1.6", "Playing"}, {":1.7", "Paused"}}, ":1.6"};

    CurrentPlayer fresh;
    fresh.seed(read);
    EXPECT_EQ(fresh.owner(), ":1.6");
    // The seeded statuses count: playing on is no entering.
    EXPECT_FALSE(fresh.on_status(":1.5", "Playing"));
    EXPECT_TRUE(fresh.on_status(":1.7", "Playing"));

    // A player that entered playing while the statuses were being read stays current, and its
    // status is the one heard.
    CurrentPlayer heard;
    EXPECT_TRUE(heard.on_status(":1.7", "Playing"));
    heard.seed(read);
    EXPECT_EQ(heard.owner(), ":1.7");
    EXPECT_FALSE(heard.on_status(":1.5", "Paused"));
    EXPECT_TRUE(heard.on_status(":1.5", "Playing"));
    EXPECT_EQ(heard.owner(), ":1.5");
    EXPECT_FALSE(heard.on_status(":1.7", "Playing")) << "it was playing all along";

    heard.forget();
    EXPECT_EQ(heard.owner(), "");
    EXPECT_TRUE(heard.on_status(":1.5", "Playing")) << "no status known after forget";
}

}  // namespace
}  // namespace corvexa::platform::mpris
