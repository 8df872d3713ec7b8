#pragma once
// Marks and totals come from the store file and may hold any 64-bit value; arithmetic on
// them stops at the type's ends instead of overflowing.
#include <cstdint>
#include <limits>

namespace corvexa::tracker {

inline std::int64_t saturating_sub(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return r;
}

inline std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b) {
    std::uint64_t r;
    if (__builtin_add_overflow(a, b, &r)) return std::numeric_limits<std::uint64_t>::max();
    return r;
}

// Adds a count of seconds that the caller has found positive.
inline std::uint64_t saturating_add(std::uint64_t a, std::int64_t positive) {
    return saturating_add(a, static_cast<std::uint64_t>(positive));
}

}  // namespace corvexa::tracker
