#pragma once
// Small text rules shared by every part of the program that compares names and titles.
#include <cstddef>
#include <string>
#include <string_view>

namespace corvexa {

// The full Unicode lower-case mapping of UTF-8 text, every script (U+0130 gives "i" and
// U+0307; final sigma included); bytes that are not UTF-8 become U+FFFD.
std::string lower_case(std::string_view text);

// The text without Unicode white space at either end; an ill-formed sequence is never
// white space, so the trim stops there.
std::string trim_white_space(std::string_view text);

// How an error text quotes a value it refuses: whole up to kErrorQuoteBytes bytes, else its
// longest start within them that ends between two characters, with "…" marking the cut. A
// refusal of a 10 MB argument then stays a line, not a copy of the argument.
inline constexpr std::size_t kErrorQuoteBytes = 64;
std::string error_quote(std::string_view value);

// The name without one ".exe" at its end (callers lower-case first: the test is exact).
std::string_view without_exe(std::string_view name);
// The name without every ".exe" at its end ("x.exe.exe" loses both); ".exe" inside stays.
std::string_view without_every_exe(std::string_view name);

}  // namespace corvexa
