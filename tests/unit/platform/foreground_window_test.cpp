// The snapshot's rules over whatever the desktop answers: idle time and threshold, the
// title cut, and the JSON form.
#include "platform/foreground_window.h"

#include <gtest/gtest.h>

#include "fakes/fake_foreground_probe.h"

namespace corvexa::platform {
namespace {

using fakes::FakeForegroundProbe;

// idleSeconds is milliseconds divided by 1000 and rounded down, so 119999 ms gives 119 and
// 4294967295 ms gives 4294967. A time of at least the threshold counts as idle, so 120000 ms at
// 120 is idle and 0 ms at a threshold of 0 is idle.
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
    // Unsigned 32-bit subtraction wraps: 1000 − 4294966000 mod 2^32 = 2296 ms, which truncates to
    // 2 s.
    EXPECT_EQ(idle_seconds_between({1000, 4294966000u}), 2u);
}

// No window is focused on the probe, so the text fields are empty, pid is 0 and hasData is false.
// idleSeconds is still 3, and isIdle is false because 3 is under 120.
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

// hasData is true when either the title is non-empty or an image name was read. A name that could
// not be read gives an empty appName.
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

// Fields come out in a fixed order, with inner quotes escaped and Cyrillic written as raw UTF-8
// bytes.
TEST(ForegroundSnapshot, JsonWritesTextAsUtf8) {
    ActiveWindowInfo info{"Чат \"x\"", "telegram", 77, true, true, 130};
    EXPECT_EQ(active_window_info_json(info),
              "{\"title\":\"Чат \\\"x\\\"\",\"appName\":\"telegram\",\"pid\":77,"
              "\"hasData\":true,\"isIdle\":true,\"idleSeconds\":130}");
}

// Runs append_window_title into an empty string so the result is the converted title alone.
std::string title_of(std::string_view bytes, TitleEncoding enc = TitleEncoding::Utf8) {
    std::string out;
    append_window_title(out, bytes, enc);
    return out;
}

// Counts UTF-16 units in valid UTF-8: continuation bytes (10xxxxxx) are skipped, lead bytes from
// 0xF0 count two, and all other bytes count one.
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
    // 510 'a' plus an emoji would need 512 units, so the emoji becomes one U+FFFD; with 509 'a'
    // the emoji fits exactly at 511 and is kept.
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
    // In Latin1 each byte maps to the code point of the same value, so E9 becomes é, while 0x85 in
    // the C1 range becomes U+FFFD.
    EXPECT_EQ(title_of("caf\xE9", TitleEncoding::Latin1), "café");
    EXPECT_EQ(title_of("x\x85y", TitleEncoding::Latin1), "x" + fffd + "y");
}

}  // namespace
}  // namespace corvexa::platform
