#pragma once
#include <cstdint>

#include "tracker/categorizer.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

// The day counter that a category's seconds go to.
inline std::uint64_t& category_counter(TrackerState& s, AppCategory c) {
    switch (c) {
        case AppCategory::Work:
            return s.workSeconds;
        case AppCategory::Game:
            return s.gameSeconds;
        case AppCategory::Chat:
            return s.chatSeconds;
        case AppCategory::Web:
            break;
    }
    return s.webSeconds;
}

}  // namespace corvexa::tracker
