#pragma once
// Resume from sleep: the moment a day may have ended without anybody noticing, since the
// monotonic clock the timers sleep on stands still while the machine sleeps.
#include <functional>
#include <memory>

namespace corvexa::platform {

class ResumeSource {
  public:
    virtual ~ResumeSource() = default;
    // Blocks the calling thread and runs `on_resume` on it each time the machine wakes up.
    // Returns, quietly, when there is nothing to listen to (no system bus) or the
    // connection is lost.
    virtual void listen(const std::function<void()>& on_resume) = 0;
};

}  // namespace corvexa::platform
