#pragma once
// UTF-8 as the program checks and repairs it. Well-formed means: no overlong forms, no
// surrogates, nothing above U+10FFFF. Repairing replaces each ill-formed sequence (its
// longest start that could still have become a character, at least one byte) by U+FFFD.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvexa {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// One character of `s` starting at byte `i` (which must be inside `s`): its code point and
// how many bytes it takes; an ill-formed sequence gives U+FFFD and valid = false.
struct Utf8Char {
    char32_t code_point;
    std::size_t length;
    bool valid;
};
Utf8Char decode_utf8_at(std::string_view s, std::size_t i);

bool is_valid_utf8(std::string_view s);

// The text with every ill-formed sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view s);

// Appends the one character of `s` at byte `i`, or U+FFFD for an ill-formed sequence there;
// gives how many bytes of `s` it took.
std::size_t append_utf8_lossy_char(std::string& out, std::string_view s, std::size_t i);

// Appends the UTF-8 form of a code point.
void append_utf8(std::string& out, char32_t code_point);

}  // namespace corvexa
