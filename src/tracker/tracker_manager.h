#pragma once
#include <memory>

namespace corvexa::tracker {

// The activity tracker's shared state (filled in by the tracker).
class TrackerManager {
public:
    static std::shared_ptr<TrackerManager> create() { return std::make_shared<TrackerManager>(); }
};

}  // namespace corvexa::tracker
