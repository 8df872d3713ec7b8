// A start-up that cannot go on ends the process with code 101 and its reason on the error
// stream, before any window exists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace {

struct Outcome {
    int exit_code = -1;
    std::string err;
};

Outcome run_command(const std::string& cmd);

Outcome run_fault(const std::string& mode) {
    return run_command(std::string(std::getenv("CORVEXA_FAULT_BIN")) + " " + mode);
}

// The program itself, told to use an X display that does not exist.
Outcome run_program_without_display() {
    return run_command("env -u QT_QPA_PLATFORM -u WAYLAND_DISPLAY DISPLAY=:4242 " +
                       std::string(std::getenv("CORVEXA_BIN")));
}

Outcome run_command(const std::string& command) {
    const std::string cmd = command + " 2>&1 >/dev/null";
    Outcome o;
    FILE* p = popen(cmd.c_str(), "r");
    std::array<char, 512> buf{};
    while (fgets(buf.data(), buf.size(), p)) o.err += buf.data();
    int status = pclose(p);
    if (WIFEXITED(status)) o.exit_code = WEXITSTATUS(status);
    return o;
}

bool any_widget_window() {
    FILE* p = popen("xdotool search --name '^Corvexa$' 2>/dev/null", "r");
    std::array<char, 128> buf{};
    bool found = fgets(buf.data(), buf.size(), p) != nullptr;
    pclose(p);
    return found;
}

TEST(StartupFault, AFailingContextBuildEndsWith101BeforeAnyWindow) {
    Outcome o = run_fault("context");
    EXPECT_EQ(o.exit_code, 101);
    EXPECT_NE(o.err.find("the context builder failed on purpose"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("the generated application context failed during its creation"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(any_widget_window());
}

TEST(StartupFault, ASecondSharedStateOfOneTypeIsFatal) {
    Outcome o = run_fault("state");
    EXPECT_EQ(o.exit_code, 101);
    EXPECT_NE(o.err.find("state for type 'std::shared_ptr<corvexa::tracker::TrackerManager>' is "
                         "already being managed"),
              std::string::npos)
        << o.err;
    EXPECT_FALSE(any_widget_window());
}

TEST(StartupFault, AnUnreachableDisplayEndsWith101AndSaysWhy) {
    Outcome o = run_program_without_display();
    EXPECT_EQ(o.exit_code, 101) << o.err;
    EXPECT_NE(o.err.find("error while building the application: cannot open the X display "
                         "\":4242\""),
              std::string::npos)
        << o.err;
}

TEST(StartupFault, TheTrackerStoreIsRewrittenBeforeALaterStepFails) {
    // A store in a form of its own (one line, an older version without category counters):
    // the start reads it, migrates it and writes it back, even though it then fails.
    const std::filesystem::path store =
        std::filesystem::path(std::getenv("APPDATA")) / "Corvexa" / "tracker_store.json";
    corvexa::support::write_text(
        store, R"({"state":{"date":"2020-01-02","accumulatedSeconds":1000,"sessionCount":2,)"
               R"("isRunning":false,"isPaused":false},"history":[]})");
    Outcome o = run_program_without_display();
    ASSERT_EQ(o.exit_code, 101) << o.err;
    const std::string text = corvexa::support::read_text(store);
    EXPECT_NE(text.find("\n  \"state\": {"), std::string::npos) << text;
    EXPECT_NE(text.find("\"workSeconds\": 700"), std::string::npos) << text;
    EXPECT_NE(text.find("\"date\": \"2020-01-02\""), std::string::npos) << text;
}

}  // namespace
