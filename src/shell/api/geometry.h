#pragma once
#include <cstdint>

namespace corvexa::shell {

struct PhysicalSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

struct PhysicalPosition {
    std::int32_t x = 0;
    std::int32_t y = 0;
};

// The monitor that holds a window, in physical pixels of the virtual screen.
struct Monitor {
    double scale_factor = 1.0;
    PhysicalPosition position;
    PhysicalSize size;
    // The monitor less docked bars; the whole monitor when the work area is unknown.
    PhysicalPosition work_area_position;
    PhysicalSize work_area_size;
};

}  // namespace corvexa::shell
