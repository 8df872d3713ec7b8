/*
 * Decodes, checks and re-encodes UTF-8 by hand: decode_utf8_at reads and judges one character, and
 * the validity test and the repair walk a string by the lengths it reports.
 */
#include "base/utf8.h"

namespace corvexa {

Utf8Char decode_utf8_at(std::string_view s, std::size_t i) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    if (b0 < 0x80) return {b0, 1, true};
    std::size_t need;
    unsigned char lo = 0x80, hi = 0xBF;
    char32_t cp;
    // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
        cp = b0 & 0x1F;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        cp = b0 & 0x0F;
        if (b0 == 0xE0) lo = 0xA0;  // no overlong forms
        if (b0 == 0xED) hi = 0x9F;  // no surrogates
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        cp = b0 & 0x07;
        if (b0 == 0xF0) lo = 0x90;
        if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
    } else {
        // A stray continuation byte, C0, C1 or F5 to FF is one ill-formed byte.
        return {kReplacementCharacter, 1, false};
    }
    std::size_t k = 1;
    // k counts the bytes read so far; a failure reports k as the length, the lead plus its good
    // continuation bytes, so "E2 82" at the end of the text is replaced by one U+FFFD.
    for (; k <= need; ++k) {
        if (i + k >= s.size()) return {kReplacementCharacter, k, false};
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < lo || b > hi) return {kReplacementCharacter, k, false};
        // The narrowed range applies only to the first continuation byte.
        lo = 0x80;
        hi = 0xBF;
        cp = (cp << 6) | (b & 0x3F);
    }
    // After the loop k is need + 1, the whole length: E2 82 AC gives length 3 and U+20AC.
    return {cp, k, true};
}

bool is_valid_utf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const Utf8Char c = decode_utf8_at(s, i);
        if (!c.valid) return false;
        i += c.length;
    }
    return true;
}

std::string utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) i += append_utf8_lossy_char(out, s, i);
    return out;
}

std::size_t append_utf8_lossy_char(std::string& out, std::string_view s, std::size_t i) {
    const Utf8Char c = decode_utf8_at(s, i);
    if (c.valid)
        out.append(s.substr(i, c.length));
    else
        append_utf8(out, kReplacementCharacter);
    return c.length;
}

void append_utf8(std::string& out, char32_t cp) {
    // The number of bytes is chosen by the code point's range.
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace corvexa
