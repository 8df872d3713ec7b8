// The page learns of the tracker's changes in the order they happened: an operation hands its
// events to the shell before another operation can change the state again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

// A shell that takes a moment to queue the events of a counting state, as a loaded one may:
// the moment in which another thread's change (a stop) could overtake them.
class SlowEmitApp : public fakes::FakeApp {
  public:
    Result<void> emit(const std::string& event, std::string payload_json) override {
        if (payload_json.find("\"isRunning\":true") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        return FakeApp::emit(event, std::move(payload_json));
    }
};

std::uint64_t member(const std::string& json, const std::string& key) {
    const auto at = json.find("\"" + key + "\":");
    if (at == std::string::npos) throw std::runtime_error(key + " missing in " + json);
    return std::stoull(json.substr(at + key.size() + 3));
}

TEST(TrackerEvents, ReachTheShellInTheOrderOfTheChanges) {
    testing::TrackerRig rig;
    rig.app = std::make_shared<SlowEmitApp>();
    auto& t = rig.make();
    rig.front("code", "x");
    t.start(*rig.app);

    std::atomic<bool> ticking{true};
    std::thread ticks([&] {
        for (int i = 0; i < 600; ++i) t.tick(*rig.app);
        ticking = false;
    });
    while (ticking) {
        t.stop(*rig.app, false);
        t.start(*rig.app);
    }
    ticks.join();

    // Each state that an event carries comes after the one before it: the session number and
    // the total only grow, and within a session "running" comes before "stopped".
    std::tuple<std::uint64_t, std::uint64_t, bool> last{0, 0, false};
    std::size_t n = 0;
    for (const auto& e : rig.app->emitted()) {
        ASSERT_EQ(e.event, "tracker://tick");
        const bool stopped = e.payload.find("\"isRunning\":false") != std::string::npos;
        const std::tuple<std::uint64_t, std::uint64_t, bool> now{
            member(e.payload, "sessionCount"), member(e.payload, "accumulatedSeconds"), stopped};
        ASSERT_FALSE(now < last) << "event " << n << " carries an older state: " << e.payload;
        last = now;
        ++n;
    }
}

}  // namespace
}  // namespace corvexa::tracker
