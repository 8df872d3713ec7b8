// The running program on a KDE session, started as the session's user starts it (the harness
// runs it as a user of its own when the tests run as root): the script it hands KWin lies in the
// runtime folder only while it runs, and its web engine's renderer keeps its sandbox and gets
// the program's switches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "integration/tracker/it_support.h"
#include "integration/tracker/program_support.h"
#include "platform/linux/wayland/kwin_foreground.h"
#include "support/files.h"

namespace corvexa::tracker::it {
namespace {

// The command line of a process, its arguments joined by blanks; empty once it is gone.
std::string command_line(const std::string& pid) {
    std::string text = support::read_text(fs::path("/proc") / pid / "cmdline");
    for (char& c : text)
        if (c == '\0') c = ' ';
    return text;
}

// The command lines of every process below `root`.
std::vector<std::string> descendants(pid_t root) {
    std::map<std::string, std::string> parent;
    for (const auto& e : fs::directory_iterator("/proc")) {
        const std::string pid = e.path().filename();
        if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
        std::string stat = support::read_text(e.path() / "stat");
        auto close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        std::string state, ppid;
        rest >> state >> ppid;
        parent[pid] = ppid;
    }
    std::set<std::string> below{std::to_string(root)};
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto& [pid, ppid] : parent)
            if (below.contains(ppid) && below.insert(pid).second) grew = true;
    }
    below.erase(std::to_string(root));
    std::vector<std::string> out;
    for (const auto& pid : below) out.push_back(command_line(pid));
    return out;
}

TEST(ProgramOnKWin, TheScriptFileLeavesTheRuntimeFolderAtQuit) {
    const fs::path script = fs::path(env_or_throw("XDG_RUNTIME_DIR")) /
                            (std::string(platform::linux_desktop::kKWinScriptName) + ".js");
    ASSERT_FALSE(fs::exists(script));
    Child program = spawn({env_or_throw("CORVEXA_BIN")});
    ASSERT_TRUE(eventually([&] { return fs::exists(script); }, std::chrono::seconds(60)))
        << "the program did not load its script into KWin";
    ASSERT_TRUE(program_window_appears()) << "the program's window did not appear";
    quit(program);
    EXPECT_FALSE(fs::exists(script));
}

TEST(ProgramOnKWin, ItsRendererKeepsTheSandboxAndGetsTheSwitches) {
    ASSERT_NE(::geteuid(), 0u) << "the harness runs the program as a user";
    Child program = spawn({env_or_throw("CORVEXA_BIN")});
    ASSERT_TRUE(program_window_appears()) << "the program's window did not appear";
    std::string renderer;
    ASSERT_TRUE(eventually(
        [&] {
            for (const auto& line : descendants(program.pid()))
                if (line.find("--type=renderer") != std::string::npos) renderer = line;
            return !renderer.empty();
        },
        std::chrono::seconds(30)))
        << "no renderer below the program";
    // The page's timers keep their rate while the widget is hidden or covered.
    EXPECT_NE(renderer.find(" --disable-background-timer-throttling"), std::string::npos)
        << renderer;
    for (const auto& line : descendants(program.pid()))
        EXPECT_EQ(line.find("--no-sandbox"), std::string::npos) << line;
    // Its start may not be over yet: how it ends is not the question here.
    EXPECT_NE(program.signal_and_wait(SIGTERM), -1);
}

}  // namespace
}  // namespace corvexa::tracker::it
