/*
 * Supplies the tracker's real clock: wall_clock() hands out a new shared WallClock whose now()
 * reads the system clock.
 */
#include "tracker/tracker_clock.h"

namespace corvexa::tracker {

namespace {
class WallClock : public Clock {
  public:
    std::chrono::system_clock::time_point now() override {
        return std::chrono::system_clock::now();
    }
};
}  // namespace

std::shared_ptr<Clock> wall_clock() {
    return std::make_shared<WallClock>();
}

}  // namespace corvexa::tracker
