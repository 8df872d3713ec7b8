// The Downloads and Desktop folders from user-dirs.dirs, else those names under home.
#include "platform/linux/user_dirs_xdg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <fstream>
#include <optional>

namespace corvexa::platform::linux_desktop {
namespace {

namespace fs = std::filesystem;

// Parsed against the fixed home /home/me, with no environment read.
TEST(ParseUserDirs, ReadsTheTwoFoldersInTheirForms) {
    const fs::path home = "/home/me";
    struct Case {
        const char* text;
        // $HOME, with or without a trailing slash, is home itself, and a quoted absolute path
        // stands as written. Only quoted values count, and $HOMEX is not $HOME.
        std::optional<fs::path> downloads, desktop;
    } cases[] = {
        {"XDG_DOWNLOAD_DIR=\"$HOME/Загрузки\"\nXDG_DESKTOP_DIR=\"$HOME/Рабочий стол\"\n",
         home / "Загрузки", home / "Рабочий стол"},
        {"# comment\nXDG_DOWNLOAD_DIR=\"/data/dl\"\n", fs::path("/data/dl"), std::nullopt},
        {"XDG_DESKTOP_DIR=\"$HOME/\"\n", std::nullopt, home},
        {"XDG_DESKTOP_DIR=\"$HOME\"\n", std::nullopt, home},
        {"XDG_DOWNLOAD_DIR=\"$HOME/a \\\"q\\\" \\\\b\"\n", home / "a \"q\" \\b", std::nullopt},
        {"  XDG_DOWNLOAD_DIR = \"$HOME/x\"  \r\n", home / "x", std::nullopt},
        {"XDG_DOWNLOAD_DIR=$HOME/unquoted\n", std::nullopt, std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"relative/x\"\n", std::nullopt, std::nullopt},
        {"XDG_DOWNLOAD_DIR=\"$HOMEX/x\"\n", std::nullopt, std::nullopt},
        {"XDG_MUSIC_DIR=\"$HOME/Music\"\n", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        UserFolders f = parse_user_dirs(c.text, home);
        EXPECT_EQ(f.downloads, c.downloads) << c.text;
        EXPECT_EQ(f.desktop, c.desktop) << c.text;
    }
}

TEST(XdgUserDirectories, FallsBackToTheEnglishNamesUnderHome) {
    // mkdtemp replaces the XXXXXX in place inside templ's buffer, so afterwards templ names the
    // created folder.
    std::string templ = (fs::temp_directory_path() / "corvexa-udirs-XXXXXX").native();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    fs::path home = templ;
    // HOME is saved, or recorded as unset, so it can be put back at the end.
    const char* old_home = std::getenv("HOME");
    std::optional<std::string> saved_home =
        old_home ? std::optional<std::string>(old_home) : std::nullopt;
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    // The same object serves all three queries below, each reading the current environment and
    // file.
    XdgUserDirectories dirs;

    // The cfg folder does not exist yet, so both answers are the English fallbacks under HOME.
    UserFolders f = dirs.folders();
    EXPECT_EQ(f.downloads, home / "Downloads");
    EXPECT_EQ(f.desktop, home / "Desktop");

    // The folder is created first because the ofstream below cannot create it.
    fs::create_directories(home / "cfg");
    // The temporary stream is flushed and closed at the end of this statement, before folders()
    // reads the file.
    std::ofstream(home / "cfg" / "user-dirs.dirs")
        << "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n";
    f = dirs.folders();
    EXPECT_EQ(f.downloads, home / "Téléchargements");
    EXPECT_EQ(f.desktop, home / "Desktop");

    ::unsetenv("HOME");
    // With HOME unset neither folder can be built, even the one the file names through $HOME.
    f = dirs.folders();
    EXPECT_FALSE(f.downloads);
    EXPECT_FALSE(f.desktop);
    ::unsetenv("XDG_CONFIG_HOME");
    // HOME is set back only if it existed before the test.
    if (saved_home) ::setenv("HOME", saved_home->c_str(), 1);
    // Removing the temporary home takes the cfg file with it.
    fs::remove_all(home);
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
