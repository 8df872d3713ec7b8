// Naming a process from its executable: the last component of its path, and the Windows
// program a wine loader runs.
#include "platform/process_image_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvexa::platform {
namespace {

TEST(ImageFileName, LastComponentOfThePath) {
    struct Case {
        const char* path;
        std::optional<std::string> name;
    } cases[] = {
        {"/usr/bin/firefox-esr", "firefox-esr"},
        {"/opt/app/Telegram", "Telegram"},
        {"/usr/lib/app/", "app"},
        {"/usr/lib/app/.", "app"},
        {"relative.bin", "relative.bin"},
        {"/", std::nullopt},
        {"", std::nullopt},
        {"/usr/..", std::nullopt},
        {"/tmp/my\\app", "my\\app"},
    };
    for (const auto& c : cases) EXPECT_EQ(image_file_name(c.path), c.name) << c.path;
}

TEST(WineProgramName, TheWindowsProgramNotTheLoader) {
    using namespace std::string_literals;
    struct Case {
        std::string command_line;  // as /proc/PID/cmdline holds it
        std::optional<std::string> name;
    } cases[] = {
        {"C:\\windows\\system32\\notepad.exe\0"s, "notepad.exe"},
        {"C:\\Games\\Elden Ring\\eldenring.exe\0-windowed\0--fps=60\0"s, "eldenring.exe"},
        {"Z:\\home\\u\\Games\\Setup.EXE\0"s, "Setup.EXE"},
        {"/home/u/.wine/drive_c/Games/hl2.exe\0-novid\0"s, "hl2.exe"},
        // Before wine moves its arguments the loader stands first, with or without a path.
        {"/usr/lib/wine/wine64\0C:\\windows\\explorer.exe\0/desktop\0"s, "explorer.exe"},
        {"wine64-preloader\0wine64\0game.exe\0"s, "game.exe"},
        {"C:\\windows\\system32\\services.exe"s, "services.exe"},  // no final NUL
        {"C:\\\0"s, std::nullopt},
        {"C:\0x.exe\0"s, std::nullopt},
        {"wine64\0"s, std::nullopt},
        {""s, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(wine_program_name(c.command_line), c.name) << c.command_line;
}

TEST(WineProgramName, OnlyTheLoaderIsRenamed) {
    for (const char* loader : {"wine", "wine64", "wine-preloader", "wine64-preloader"})
        EXPECT_TRUE(is_wine_loader(loader)) << loader;
    for (const char* other : {"wineserver", "winedevice.exe", "wine64.exe", "Wine64", ""})
        EXPECT_FALSE(is_wine_loader(other)) << other;
}

}  // namespace
}  // namespace corvexa::platform
