// The autostart commands over the real autostart folder: the entry appears, is reported,
// starts the program when GLib's own launcher reads it, reads as unregistered once
// Hidden=true, and disappears.
#include "platform/linux/xdg/autostart_xdg.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "desktop_commands.h"
#include "platform/linux/xdg/desktop_entry.h"
#include "support/files.h"

namespace corvexa::itest {
namespace {

namespace fs = std::filesystem;

using support::read_text;

std::string answer(const std::string& command, const std::string& args = "{}") {
    auto r = call_command(command, args);
    return r ? *r : "error: " + r.error();
}

fs::path entry_path() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    EXPECT_NE(config, nullptr) << "the harness sets XDG_CONFIG_HOME";
    return fs::path(config ? config : "/nonexistent") / "autostart" / "Corvexa.desktop";
}

TEST(Autostart, RegistersReportsHidesAndUnregisters) {
    const fs::path entry = entry_path();
    fs::remove_all(entry.parent_path());
    EXPECT_EQ(answer("get_autostart_status"), "false");

    EXPECT_EQ(answer("set_autostart", R"({"enable": true})"), "true");
    ASSERT_TRUE(fs::exists(entry));
    const std::string self = fs::read_symlink("/proc/self/exe").native();
    EXPECT_EQ(read_text(entry), platform::linux_desktop::autostart_entry_text(self));
    EXPECT_EQ(answer("get_autostart_status"), "true");

    // Twice: still one entry with the path once.
    EXPECT_EQ(answer("set_autostart_default"), "true");
    EXPECT_EQ(read_text(entry), platform::linux_desktop::autostart_entry_text(self));
    EXPECT_EQ(std::distance(fs::directory_iterator(entry.parent_path()), {}), 1);

    // A desktop's settings tool switches an entry off with Hidden=true.
    std::ofstream(entry, std::ios::app) << "Hidden=true\n";
    EXPECT_EQ(answer("get_autostart_status"), "false");

    EXPECT_EQ(answer("set_autostart", R"({"enable": false})"), "true");
    EXPECT_FALSE(fs::exists(entry));
    EXPECT_EQ(answer("get_autostart_status"), "false");
    EXPECT_EQ(answer("set_autostart", R"({"enable": false})"), "false");
}

TEST(Autostart, ADesktopReadsBackAPathWithBlanksQuotesAndBackslashes) {
    // A program whose path needs the quoting and escapes; GLib's launcher must start exactly
    // it. (No "%": GLib looks for the program before it undoes "%%", so it would refuse the
    // entry; the unit test covers that escape.)
    const fs::path dir = test_tmp() / "odd dir \"q\" $x `y` it's" / "back\\slash";
    fs::create_directories(dir);
    const fs::path program = dir / "start me";
    const fs::path mark = test_tmp() / "autostart-ran";
    {
        std::ofstream script(program);
        script << "#!/bin/sh\necho ran > '" << mark.native() << "'\n";
    }
    ::chmod(program.c_str(), 0755);

    platform::linux_desktop::XdgAutostart autostart;
    auto written = autostart.write(program.native());
    ASSERT_TRUE(written && *written);

    fs::path entry = entry_path();
    std::string e = entry.native();
    char* argv[] = {const_cast<char*>("gio"), const_cast<char*>("launch"), e.data(), nullptr};
    pid_t pid = -1;
    ASSERT_EQ(::posix_spawnp(&pid, "gio", nullptr, nullptr, argv, environ), 0)
        << "gio is missing; run scripts/install-deps";
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(eventually([&] { return read_text(mark) == "ran\n"; })) << read_text(entry);
    ASSERT_TRUE(*autostart.remove());
}

}  // namespace
}  // namespace corvexa::itest
