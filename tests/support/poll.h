#pragma once
// Waiting for an effect that arrives later: `done` asked every `step` until it holds or
// `limit` has passed, and once more at the end.
#include <chrono>
#include <functional>
#include <thread>

namespace corvexa::support {

inline bool eventually(const std::function<bool()>& done,
                       std::chrono::milliseconds limit = std::chrono::seconds(5),
                       std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(step);
    }
    return done();
}

}  // namespace corvexa::support
