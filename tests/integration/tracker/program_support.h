#pragma once
// What the tests of the running program share: ending it as a desktop session does, and the
// seconds it must have credited to the three focused windows it was shown in turn.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>

#include "integration/tracker/it_support.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker::it {

// Ends the program with SIGTERM; it must leave through its quit path.
inline void quit(Child& program) {
    const int status = program.signal_and_wait(SIGTERM);
    ASSERT_NE(status, -1) << "the program did not end on SIGTERM";
    EXPECT_TRUE(WIFEXITED(status))
        << "ended by signal " << WTERMSIG(status) << ", not by its quit path";
}

// A game, a chat and a browser window had the focus for four seconds each.
inline void expect_each_of_three_credited(const TrackerState& got) {
    // A switch may land on either side of a tick, and a busy machine may deliver a tick late.
    EXPECT_GE(got.gameSeconds, 2u);
    EXPECT_GE(got.chatSeconds, 2u);
    EXPECT_GE(got.webSeconds, 2u);
}

}  // namespace corvexa::tracker::it
