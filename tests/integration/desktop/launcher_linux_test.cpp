// launch_item with recording openers placed first on PATH: the opener gets the trimmed path
// as its one argument, without the web view's variables, and is reaped once it ends; a path
// of blanks starts nothing; a missing opener answers the start failure.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "desktop_commands.h"
#include "support/files.h"

namespace corvexa::itest {
namespace {

namespace fs = std::filesystem;

using support::read_text;

class Launcher : public ::testing::Test {
  protected:
    void SetUp() override {
        bin = test_tmp() / "openers";
        records = test_tmp() / "opened";
        fs::remove_all(records);
        fs::create_directories(bin);
        fs::create_directories(records);
        // Each run writes its pid, its argument count, each argument on a line of its own,
        // its environment, then "end".
        for (const char* name : {"xdg-open", "gio"}) {
            fs::path script = bin / name;
            std::ofstream out(script);
            out << "#!/bin/sh\n"
                << "f='" << records.native() << "/" << name << ".'$$\n"
                << "{ echo $$; echo $#; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; env; "
                   "echo end; } > \"$f.part\" && mv \"$f.part\" \"$f\"\n";
            out.close();
            ::chmod(script.c_str(), 0755);
        }
        const char* path = std::getenv("PATH");
        saved_path = path ? path : "";
        ::setenv("PATH", (bin.native() + ":" + saved_path).c_str(), 1);
        ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--no-sandbox", 1);
    }
    void TearDown() override {
        ::setenv("PATH", saved_path.c_str(), 1);
        ::unsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    }

    // The lines each finished opener run wrote.
    std::vector<std::vector<std::string>> runs() {
        std::vector<std::vector<std::string>> out;
        for (const auto& e : fs::directory_iterator(records)) {
            if (e.path().extension() == ".part") continue;
            std::vector<std::string> lines{e.path().filename().native()};
            std::istringstream in(read_text(e.path()));
            for (std::string line; std::getline(in, line);) lines.push_back(line);
            out.push_back(lines);
        }
        return out;
    }

    fs::path bin, records;
    std::string saved_path;
};

TEST_F(Launcher, StartsTheOpenerWithTheTrimmedPathAndReapsIt) {
    auto r = call_command("launch_item", R"({"path": " \t /srv/My Files/plan b.odt\u00a0\n"})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "true");
    ASSERT_TRUE(eventually([&] { return runs().size() == 1; }));
    auto run = runs().at(0);
    ASSERT_GE(run.size(), 4u);
    EXPECT_TRUE(run[0].starts_with("xdg-open.")) << run[0];
    EXPECT_EQ(run[2], "1");
    EXPECT_EQ(run[3], "/srv/My Files/plan b.odt");
    for (const auto& line : run) EXPECT_FALSE(line.starts_with("QTWEBENGINE_")) << line;

    // Nobody waits for the opener, yet it does not stay behind as a zombie.
    const fs::path proc = "/proc/" + run[1];
    EXPECT_TRUE(eventually([&] { return !fs::exists(proc); })) << "opener " << run[1];
}

TEST_F(Launcher, EachLaunchStartsItsOwnOpenerAndOptionsCannotSlipIn) {
    ASSERT_TRUE(call_command("launch_item", R"({"path": "-n"})"));
    ASSERT_TRUE(call_command("launch_item", R"({"path": "-n"})"));
    ASSERT_TRUE(call_command("launch_item", R"({"path": "/usr/share/applications/x.desktop"})"));
    ASSERT_TRUE(eventually([&] { return runs().size() == 3; }));
    int xdg = 0;
    for (const auto& run : runs()) {
        ASSERT_GE(run.size(), 4u);
        if (run[0].starts_with("xdg-open.")) {
            ++xdg;
            EXPECT_EQ(run[2], "1");
            EXPECT_EQ(run[3], "./-n");
        } else {
            EXPECT_TRUE(run[0].starts_with("gio.")) << run[0];
            EXPECT_EQ(run[2], "2");
            EXPECT_EQ(run[3], "launch");
            EXPECT_EQ(run[4], "/usr/share/applications/x.desktop");
        }
    }
    EXPECT_EQ(xdg, 2);
}

TEST_F(Launcher, APathOfBlanksStartsNothing) {
    auto r = call_command("launch_item", R"({"path": " \u00a0\t\u2003 "})");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, "false");
    // Give a wrongly started opener the time to show up.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(runs().empty());
}

TEST_F(Launcher, AMissingOpenerAnswersTheStartFailure) {
    ::setenv("PATH", (test_tmp() / "no-openers-here").c_str(), 1);
    auto r = call_command("launch_item", R"({"path": "https://example.org"})");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Failed to spawn launcher: No such file or directory (os error 2)");
}

}  // namespace
}  // namespace corvexa::itest
