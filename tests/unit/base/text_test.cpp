// The shared text rules: full lower-casing, the Unicode trim, the quote of a refused value in
// an error text and the ".exe" stem.
#include "base/text.h"

#include <gtest/gtest.h>

#include "base/utf8.h"

namespace corvexa {
namespace {

TEST(LowerCase, FullMappingInEveryScript) {
    EXPECT_EQ(lower_case("MPV"), "mpv");
    // U+0130 lower-cases to "i" followed by U+0307 under the full mapping.
    EXPECT_EQ(lower_case("\xC4\xB0"), "i\xCC\x87");
    EXPECT_EQ(lower_case("\xD0\x9F\xD0\xBB\xD0\xB5\xD0\xB5\xD1\x80"),
              "\xD0\xBF\xD0\xBB\xD0\xB5\xD0\xB5\xD1\x80");
}

TEST(TrimWhiteSpace, TrimsEveryWhiteSpaceCharacterAtBothEndsOnly) {
    struct Case {
        std::string given, trimmed;
    } cases[] = {
        {"  C:\\Apps\\x.lnk  ", "C:\\Apps\\x.lnk"},
        {"\t\r\n\v\f/tmp/a b\n", "/tmp/a b"},
        {"\u00A0https://example.org\u00A0", "https://example.org"},        // no-break space
        {"\u2003\u3000\u2028\u2029\u0085\u1680x\u202F\u205F\u2009", "x"},  // other spaces
        {"a\u00A0b", "a\u00A0b"},                                          // inner ones stay
        {"\u200Bx\uFEFF", "\u200Bx\uFEFF"},  // zero width space and BOM are not white space
        {" \u00A0 \t ", ""},
        {"", ""},
        {"\xA0x", "\xA0x"},  // a stray continuation byte is not a space
        {" \xC2", "\xC2"},   // nor is a cut sequence
    };
    for (const auto& c : cases) EXPECT_EQ(trim_white_space(c.given), c.trimmed) << c.given;
}

TEST(ErrorQuote, KeepsAShortValueAndCutsALongOneBetweenCharacters) {
    const std::string cut_mark = "\u2026";
    const std::string two_bytes = "\u0436";       // ж
    const std::string four_bytes = "\U0001F600";  // an emoji
    const std::string at_limit(kErrorQuoteBytes, 'a');
    std::string cyrillic;  // two bytes a character, up to the limit
    while (cyrillic.size() < kErrorQuoteBytes) cyrillic += two_bytes;
    const auto as = [](std::size_t n) { return std::string(n, 'a'); };
    const std::size_t limit = kErrorQuoteBytes;
    struct Case {
        const char* what;
        std::string given, quoted;
    } cases[] = {
        {"empty", "", ""},
        {"short", "Next", "Next"},
        {"at the limit", at_limit, at_limit},
        {"multi-byte text at the limit", cyrillic, cyrillic},
        {"one byte over", at_limit + "b", at_limit + cut_mark},
        {"one character over", cyrillic + two_bytes, cyrillic + cut_mark},
        {"10 MB", std::string(10 << 20, 'x'), std::string(limit, 'x') + cut_mark},
        // A character across the limit is left out whole, the cut before it.
        {"two bytes across the limit", as(limit - 1) + two_bytes, as(limit - 1) + cut_mark},
        {"four bytes across the limit", as(limit - 2) + four_bytes, as(limit - 2) + cut_mark},
        {"four bytes ending at the limit", as(limit - 4) + four_bytes + "z",
         as(limit - 4) + four_bytes + cut_mark},
    };
    for (const auto& c : cases) {
        const std::string quoted = error_quote(c.given);
        EXPECT_EQ(quoted, c.quoted) << c.what;
        EXPECT_TRUE(is_valid_utf8(quoted)) << c.what;
    }
}

TEST(ExeStem, OneOrEveryExeAtTheEnd) {
    struct Case {
        const char* name;
        const char* once;
        const char* every;
    } cases[] = {
        {"steam.exe", "steam", "steam"},
        {"x.exe.exe", "x.exe", "x"},
        {"my.exe.tool", "my.exe.tool", "my.exe.tool"},
        {".exe", "", ""},
        {"mpv", "mpv", "mpv"},
        {"APP.EXE", "APP.EXE", "APP.EXE"},  // exact: callers lower-case first
    };
    for (const auto& c : cases) {
        EXPECT_EQ(without_exe(c.name), c.once) << c.name;
        EXPECT_EQ(without_every_exe(c.name), c.every) << c.name;
    }
}

}  // namespace
}  // namespace corvexa
