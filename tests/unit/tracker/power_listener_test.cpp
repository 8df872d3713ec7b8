// The resume listener: the one-shot context and the day check on resume.
#include "tracker/power_listener.h"

#include <gtest/gtest.h>

#include <thread>

#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::TrackerRig;
using testing::utc;

// The context cell is the process's own, so one test follows it from empty to set.
TEST(PowerListener, TheFirstPairStaysAndEachResumeChecksTheDay) {
    ASSERT_EQ(POWER_LISTENER_CONTEXT.get(), nullptr);
    power_listener_on_resume();  // before anything is set: nothing to do, no crash

    TrackerRig first;
    first.make();
    std::thread a(power_listener_thread, first.app, first.tracker);
    first.resume->wait_listening();
    ASSERT_NE(POWER_LISTENER_CONTEXT.get(), nullptr);

    first.resume->resume();
    EXPECT_TRUE(first.events().empty()) << "the same day: nothing to roll over";
    first.at(utc(2024, 5, 15, 7));
    first.resume->resume();
    EXPECT_EQ(first.events(), (std::vector<std::string>{"tracker://reset", "tracker://tick"}));
    EXPECT_EQ(first.tracker->get_state().date, "2024-05-15");

    // A second listener stores its pair in vain: the check runs on the first pair.
    TrackerRig second;
    second.make();
    std::thread b(power_listener_thread, second.app, second.tracker);
    second.resume->wait_listening();
    first.at(utc(2024, 5, 16, 7));
    second.at(utc(2024, 5, 16, 7));
    second.resume->resume();
    EXPECT_EQ(first.tracker->get_state().date, "2024-05-16");
    EXPECT_TRUE(second.events().empty());
    EXPECT_EQ(POWER_LISTENER_CONTEXT.get()->manager, first.tracker);

    first.resume->close();
    second.resume->close();
    a.join();
    b.join();
}

TEST(PowerListener, WithoutASourceTheThreadEndsQuietly) {
    TrackerRig rig;
    rig.resume = nullptr;
    rig.tracker = TrackerManager::create_with({rig.clock, rig.zone, rig.probe, nullptr}, rig.path);
    std::thread t(power_listener_thread, rig.app, rig.tracker);
    t.join();
    SUCCEED();
}

}  // namespace
}  // namespace corvexa::tracker
