/*
 * Implements the shared text rules on UTF-8: lower-casing through ICU with an ASCII shortcut,
 * Unicode white-space trimming, cutting quoted error values at a character boundary, and dropping
 * ".exe" suffixes.
 */
#include "base/text.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>

#include "base/utf8.h"

namespace corvexa {

std::string lower_case(std::string_view text) {
    // Most names and many titles are plain ASCII: no need to go through UTF-16.
    if (std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; })) {
        std::string out(text);
        for (char& c : out)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return out;
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(
        icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
    // The root locale gives the language-neutral mapping, so no user locale changes the result.
    u.toLower(icu::Locale::getRoot());
    std::string out;
    u.toUTF8String(out);
    return out;
}

std::string error_quote(std::string_view value) {
    if (value.size() <= kErrorQuoteBytes) return std::string(value);
    std::size_t end = 0;
    // Advances one character at a time and stops before one that would end past the limit: in a
    // 66-byte value, 63 ASCII bytes then a two-byte character keep the 63.
    while (end < value.size()) {
        const std::size_t next = end + decode_utf8_at(value, end).length;
        if (next > kErrorQuoteBytes) break;
        end = next;
    }
    return std::string(value.substr(0, end)) + "\xE2\x80\xA6";  // U+2026, the ellipsis
}

std::string trim_white_space(std::string_view text) {
    const auto n = static_cast<std::int32_t>(text.size());
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    std::int32_t begin = 0;
    while (begin < n) {
        std::int32_t i = begin;
        UChar32 c;
        // U8_NEXT sets c negative for an ill-formed sequence; i moves past the character either
        // way.
        U8_NEXT(s, i, n, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        begin = i;
    }
    std::int32_t end = n;
    while (end > begin) {
        std::int32_t i = end;
        UChar32 c;
        // U8_PREV walks back one character from i but never below begin, so the two trims cannot
        // cross.
        U8_PREV(s, begin, i, c);
        if (c < 0 || !u_isUWhiteSpace(c)) break;
        end = i;
    }
    return std::string(
        text.substr(static_cast<std::size_t>(begin), static_cast<std::size_t>(end - begin)));
}

std::string_view without_exe(std::string_view name) {
    constexpr std::string_view kExe = ".exe";
    if (name.ends_with(kExe)) name.remove_suffix(kExe.size());
    return name;
}

std::string_view without_every_exe(std::string_view name) {
    // Strips one suffix per pass until a pass leaves the length unchanged.
    for (std::string_view shorter = without_exe(name); shorter.size() != name.size();
         shorter = without_exe(name))
        name = shorter;
    return name;
}

}  // namespace corvexa
