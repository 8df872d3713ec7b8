#pragma once
// The wall clock the tracker reads once per operation.
#include <chrono>
#include <memory>

namespace corvexa::tracker {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::chrono::system_clock::time_point now() = 0;
};

// The system's real-time clock.
std::shared_ptr<Clock> wall_clock();

}  // namespace corvexa::tracker
