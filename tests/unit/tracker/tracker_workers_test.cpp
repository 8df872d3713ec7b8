// The quit path: whatever ends the program in order (the tray's "quit", app_quit, the
// session's SIGTERM) saves the store once before the process ends. Each case runs in a
// process of its own, since the workers and the signal handlers last for the process.
#include "tracker/tracker_workers.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "tracker_test_support.h"

namespace corvexa::tracker {
namespace {

using testing::TrackerRig;

constexpr int kSaved = 40;
constexpr int kNotSaved = 41;

// Ends the process as the shell does after the quit hooks, telling by its exit code whether
// the store file was written by them.
class ExitingApp : public fakes::FakeApp {
  public:
    explicit ExitingApp(std::function<bool()> saved) : saved_(std::move(saved)) {}
    [[noreturn]] void exit(int code) override {
        try {
            FakeApp::exit(code);  // runs the hooks
        } catch (const fakes::FakeExit&) {
        }
        _exit(saved_() ? kSaved : kNotSaved);
    }

  private:
    std::function<bool()> saved_;
};

void quit_after_counting(bool by_signal) {
    TrackerRig rig;
    auto app = std::make_shared<ExitingApp>([&rig] { return rig.saved(); });
    rig.app = app;
    auto& t = rig.make();
    t.start(*app);
    rig.forget_file();
    start_tracker_workers(app, rig.tracker);
    if (by_signal)
        ::kill(::getpid(), SIGTERM);
    else
        app->exit(0);
    std::this_thread::sleep_for(std::chrono::seconds(10));
    _exit(1);  // the quit never came
}

// The child process ends by _exit, so its rig's folder is never removed by the child: the
// child makes its folders under one of the parent's (it inherits TMPDIR), which the parent
// removes when the case ends.
class TrackerWorkersQuit : public ::testing::Test {
  protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        support::set_env("TMPDIR", children_.path().string());
    }

    support::TempDir children_{"corvexa-tracker-quit"};
    support::EnvGuard tmpdir_{"TMPDIR"};
};

TEST_F(TrackerWorkersQuit, TheQuitHookSavesTheStore) {
    EXPECT_EXIT(quit_after_counting(false), ::testing::ExitedWithCode(kSaved), "");
}

TEST_F(TrackerWorkersQuit, ATerminationSignalQuitsThroughTheHooks) {
    EXPECT_EXIT(quit_after_counting(true), ::testing::ExitedWithCode(kSaved), "");
}

}  // namespace
}  // namespace corvexa::tracker
