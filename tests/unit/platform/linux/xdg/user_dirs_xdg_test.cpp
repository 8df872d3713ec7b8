// The Downloads and Desktop folders from user-dirs.dirs, else those names under home.
#include "platform/linux/xdg/user_dirs_xdg.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>

#include "support/files.h"

namespace corvexa::platform::linux_desktop {
namespace {

namespace fs = std::filesystem;

// Every case is parsed against the fixed home /home/me, so no file or environment is read.
TEST(ParseUserDirs, ReadsTheTwoFoldersInTheirForms) {
    const fs::path home = "/home/me";
    struct Case {
        const char* text;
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
    // Both variables are held in guards before the setenv and unsetenv calls below change them.
    const support::EnvGuard keep_home("HOME"), keep_config_home("XDG_CONFIG_HOME");
    const support::TempDir tmp("corvexa-udirs");
    const fs::path home = tmp.path();
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / "cfg").c_str(), 1);
    // One object is asked three times, and its answers follow each change to the file and
    // environment, so folders() reads them afresh on every call.
    XdgUserDirectories dirs;

    // No user-dirs.dirs exists yet under XDG_CONFIG_HOME, so both folders fall back to the English
    // names under HOME.
    UserFolders f = dirs.folders();
    EXPECT_EQ(f.downloads, home / "Downloads");
    EXPECT_EQ(f.desktop, home / "Desktop");

    support::write_text(home / "cfg" / "user-dirs.dirs",
                        "XDG_DOWNLOAD_DIR=\"$HOME/Téléchargements\"\n");
    // The file names only Downloads, so Desktop keeps its fallback.
    f = dirs.folders();
    EXPECT_EQ(f.downloads, home / "Téléchargements");
    EXPECT_EQ(f.desktop, home / "Desktop");

    ::unsetenv("HOME");
    // Without HOME no folder can be formed, not even the one the file names through $HOME, so both
    // come back empty.
    f = dirs.folders();
    EXPECT_FALSE(f.downloads);
    EXPECT_FALSE(f.desktop);
}

}  // namespace
}  // namespace corvexa::platform::linux_desktop
