// The resume listener on a bus standing in for the system bus: a logind stand-in announces
// the wake-up, and only logind's announcement counts.
#include "platform/linux/logind_resume.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "fakes/fake_app.h"
#include "fakes/fake_clock.h"
#include "fakes/fake_foreground_probe.h"
#include "it_support.h"
#include "platform/linux/dbus.h"
#include "tracker/power_listener.h"
#include "tracker/tracker_manager.h"

namespace corvexa::tracker::it {
namespace {

namespace dbus = platform::dbus;

constexpr const char* kPath = "/org/freedesktop/login1";
constexpr const char* kInterface = "org.freedesktop.login1.Manager";

void emit_prepare_for_sleep(dbus::Connection& c, bool start) {
    auto object = dbus::object(c, kPath);
    object->emitSignal("PrepareForSleep").onInterface(kInterface).withArguments(start);
}

// The connections on the bus that listen for logind's PrepareForSleep.
std::set<std::string> sleep_listeners(dbus::Connection& c) {
    auto driver = dbus::proxy(c, "org.freedesktop.DBus", "/org/freedesktop/DBus");
    std::map<std::string, std::vector<std::string>> rules;
    driver->callMethod("GetAllMatchRules")
        .onInterface("org.freedesktop.DBus.Debug.Stats")
        .storeResultsTo(rules);
    std::set<std::string> out;
    for (const auto& [name, list] : rules)
        for (const auto& rule : list)
            if (rule.find("'PrepareForSleep'") != std::string::npos) out.insert(name);
    return out;
}

// Waits until a connection that was not among `before` listens for PrepareForSleep: a listener
// thread subscribes in its own time, and a signal sent before that reaches nobody.
bool new_listener_subscribed(dbus::Connection& c, const std::set<std::string>& before) {
    return eventually(
        [&] {
            for (const auto& name : sleep_listeners(c))
                if (!before.contains(name)) return true;
            return false;
        },
        std::chrono::seconds(30));
}

// A listener thread of its own whose callback counts resumes.
struct CountingListener {
    // Shared with the listening thread, which listens for as long as the bus lives: past this
    // test, into the next one's resumes.
    std::shared_ptr<std::atomic<int>> resumes = std::make_shared<std::atomic<int>>(0);
    CountingListener() {
        std::thread([count = resumes] {
            platform::linux_desktop::LogindResumeSource source;
            source.listen([count] { ++*count; });
        }).detach();
    }
};

TEST(LogindResume, OnlyLogindsWakeUpCounts) {
    auto logind = dbus::system_bus("org.freedesktop.login1");
    auto impostor = dbus::system_bus();
    const auto earlier = sleep_listeners(*impostor);
    CountingListener listener;
    ASSERT_TRUE(new_listener_subscribed(*impostor, earlier)) << "the listener never subscribed";

    emit_prepare_for_sleep(*logind, true);  // going to sleep: not a resume
    emit_prepare_for_sleep(*impostor, false);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(listener.resumes->load(), 0) << "a signal not from logind's name owner counted";

    emit_prepare_for_sleep(*logind, false);
    EXPECT_TRUE(eventually([&] { return listener.resumes->load() == 1; }));
    emit_prepare_for_sleep(*logind, false);
    EXPECT_TRUE(eventually([&] { return listener.resumes->load() == 2; }));
}

TEST(LogindResume, TheResumeRunsTheTrackersDayCheck) {
    const std::int64_t evening = 1715723000;  // 2024-05-14 21:43:20 UTC
    auto clock = std::make_shared<fakes::FakeClock>(fakes::FakeClock::at_seconds(evening));
    auto app = std::make_shared<fakes::FakeApp>();
    auto tracker = TrackerManager::create_with(
        {clock, utc_zone(), std::make_shared<fakes::FakeForegroundProbe>(),
         std::make_shared<platform::linux_desktop::LogindResumeSource>()},
        fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "resume" / "tracker_store.json");
    auto logind = dbus::system_bus("org.freedesktop.login1");
    // The listeners of the test before listen on for as long as the bus lives.
    const auto earlier = sleep_listeners(*logind);
    std::thread(power_listener_thread, app, tracker).detach();
    ASSERT_TRUE(new_listener_subscribed(*logind, earlier)) << "the listener never subscribed";

    clock->set_seconds(evening + 12 * 3600);  // the machine slept through midnight
    emit_prepare_for_sleep(*logind, false);
    ASSERT_TRUE(eventually([&] { return app->emitted().size() == 2; }));
    EXPECT_EQ(app->emitted()[0].event, "tracker://reset");
    EXPECT_EQ(tracker->get_state().date, "2024-05-15");
    EXPECT_EQ(tracker->get_history().at(0).date, "2024-05-14");
}

TEST(LogindResume, WithoutASystemBusTheListenerEndsQuietly) {
    const std::string bus = env_or_throw("DBUS_SYSTEM_BUS_ADDRESS");
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/corvexa-bus", 1);
    platform::linux_desktop::LogindResumeSource source;
    std::atomic<bool> returned{false};
    std::thread t([&] {
        source.listen([] {});
        returned = true;
    });
    const bool ended = eventually([&] { return returned.load(); });
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", bus.c_str(), 1);
    if (ended)
        t.join();
    else
        t.detach();
    EXPECT_TRUE(ended);
}

}  // namespace
}  // namespace corvexa::tracker::it

// The listener threads run until the process ends: end it without the destructors of what
// they still use.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::fflush(nullptr);
    _exit(rc);
}
