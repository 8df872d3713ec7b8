// The snapshot's rules over whatever the desktop answers: idle time and threshold, the
// title cut, the image name, and the JSON form.
#include <gtest/gtest.h>

#include "fakes/fake_foreground_probe.h"
#include "platform/foreground_window.h"
#include "platform/process_image_name.h"

namespace corvexa::platform {
namespace {

using fakes::FakeForegroundProbe;

TEST(ForegroundSnapshot, IdleTestIsAtLeastTheThreshold) {
    struct Case {
        std::optional<std::uint32_t> idle_ms;
        std::uint64_t threshold;
        std::uint64_t seconds;
        bool idle;
    } cases[] = {
        {119999, 120, 119, false},         {120000, 120, 120, true}, {0, 0, 0, true},
        {std::nullopt, 0, 0, false},  // the desktop cannot tell: never idle
        {4294967295u, 120, 4294967, true},
    };
    for (const auto& c : cases) {
        FakeForegroundProbe probe;
        probe.set_idle_ms(c.idle_ms);
        probe.focus("t", 7);
        const auto info = query_active_window(probe, c.threshold);
        EXPECT_EQ(info.idleSeconds, c.seconds) << c.idle_ms.value_or(0);
        EXPECT_EQ(info.isIdle, c.idle) << c.idle_ms.value_or(0) << " at " << c.threshold;
    }
}

TEST(ForegroundSnapshot, TheCounterMayWrapBetweenTheLastInputAndNow) {
    EXPECT_EQ(idle_seconds_between({1000, 4294966000u}), 2u);
}

TEST(ForegroundSnapshot, NoForegroundWindowKeepsTheIdleFields) {
    FakeForegroundProbe probe;
    probe.set_idle_ms(3000);
    const auto info = query_active_window(probe, 120);
    EXPECT_EQ(info.title, "");
    EXPECT_EQ(info.appName, "");
    EXPECT_EQ(info.pid, 0u);
    EXPECT_FALSE(info.hasData);
    EXPECT_EQ(active_window_info_json(info),
              "{\"title\":\"\",\"appName\":\"\",\"pid\":0,\"hasData\":false,\"isIdle\":false,"
              "\"idleSeconds\":3}");
}

TEST(ForegroundSnapshot, HasDataWhenTitleOrNameIsKnown) {
    struct Case {
        const char* title;
        std::optional<std::string> name;
        bool has_data;
    } cases[] = {
        {"", "code", true},              // empty title, readable process
        {"Editor", std::nullopt, true},  // a process we may not look at
        {"", std::nullopt, false},
    };
    for (const auto& c : cases) {
        FakeForegroundProbe probe;
        probe.focus(c.title, 1234);
        probe.set_image_name(1234, c.name);
        const auto info = query_active_window(probe, 120);
        EXPECT_EQ(info.pid, 1234u);
        EXPECT_EQ(info.appName, c.name.value_or(""));
        EXPECT_EQ(info.hasData, c.has_data) << c.title;
    }
}

TEST(ForegroundSnapshot, JsonWritesTextAsUtf8) {
    ActiveWindowInfo info{"Чат \"x\"", "telegram", 77, true, true, 130};
    EXPECT_EQ(active_window_info_json(info),
              "{\"title\":\"Чат \\\"x\\\"\",\"appName\":\"telegram\",\"pid\":77,"
              "\"hasData\":true,\"isIdle\":true,\"idleSeconds\":130}");
}

std::string title_of(std::string_view bytes, TitleEncoding enc = TitleEncoding::Utf8) {
    std::string out;
    append_window_title(out, bytes, enc);
    return out;
}

std::size_t utf16_units(const std::string& utf8) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if ((b & 0xC0) == 0x80) continue;
        units += b >= 0xF0 ? 2 : 1;
    }
    return units;
}

TEST(WindowTitle, CutAfter511Utf16Units) {
    EXPECT_EQ(title_of(std::string(600, 'a')), std::string(511, 'a'));
    // Cyrillic: two bytes each, one unit each.
    std::string cyr;
    for (int i = 0; i < 600; ++i) cyr += "ж";
    EXPECT_EQ(utf16_units(title_of(cyr)), 511u);
    // Emoji take two units: 255 fit, and the 256th is cut in half.
    std::string emoji;
    for (int i = 0; i < 300; ++i) emoji += "\xF0\x9F\x98\x80";
    const std::string cut = title_of(emoji);
    EXPECT_EQ(utf16_units(cut), 511u);
    EXPECT_EQ(cut.substr(cut.size() - 3), "\xEF\xBF\xBD");
    EXPECT_EQ(title_of(std::string(510, 'a') + "\xF0\x9F\x98\x80"),
              std::string(510, 'a') + "\xEF\xBF\xBD");
    EXPECT_EQ(title_of(std::string(509, 'a') + "\xF0\x9F\x98\x80"),
              std::string(509, 'a') + "\xF0\x9F\x98\x80");
}

TEST(WindowTitle, InvalidBytesBecomeReplacementCharacters) {
    const std::string fffd = "\xEF\xBF\xBD";
    EXPECT_EQ(title_of("a\xFF"
                       "b"),
              "a" + fffd + "b");
    EXPECT_EQ(title_of("a\xE2\x82"), "a" + fffd);             // a cut sequence is one
    EXPECT_EQ(title_of("\xED\xA0\x80"), fffd + fffd + fffd);  // no surrogates in UTF-8
    EXPECT_EQ(title_of("\xC0\xAF"), fffd + fffd);             // no overlong forms
    EXPECT_EQ(title_of("caf\xE9", TitleEncoding::Latin1), "café");
    EXPECT_EQ(title_of("x\x85y", TitleEncoding::Latin1), "x" + fffd + "y");
}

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
    for (const auto& c : cases) EXPECT_EQ(wine_program_name(c.command_line), c.name) << c.command_line;
}

TEST(WineProgramName, OnlyTheLoaderIsRenamed) {
    for (const char* loader : {"wine", "wine64", "wine-preloader", "wine64-preloader"})
        EXPECT_TRUE(is_wine_loader(loader)) << loader;
    for (const char* other : {"wineserver", "winedevice.exe", "wine64.exe", "Wine64", ""})
        EXPECT_FALSE(is_wine_loader(other)) << other;
}

}  // namespace
}  // namespace corvexa::platform
