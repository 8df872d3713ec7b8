#pragma once
#include <cstdint>
#include <vector>

namespace corvexa {

// An RGBA picture, 8 bits per channel, rows top to bottom.
struct Image {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgba;
};

}  // namespace corvexa
