// A start-up that cannot go on ends the process with code 101 and its reason on the error
// stream, before any window exists.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Outcome {
    int exit_code = -1;
    std::string err;
};

Outcome run_fault(const std::string& mode) {
    std::string cmd = std::string(std::getenv("CORVEXA_FAULT_BIN")) + " " + mode + " 2>&1 >/dev/null";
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

}  // namespace
