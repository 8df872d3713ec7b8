#pragma once
// A value behind a mutex that becomes unusable when a holder fails (an exception escapes
// while the lock is held): later readers see nothing and writers leave it alone, as the
// media controller's process-wide values require.
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvexa::media {

template <class T>
class Guarded {
  public:
    // The result of `f(value)` run under the lock; none when the value is unusable. An
    // exception from `f` leaves the value unusable and is passed on.
    template <class F>
    auto with(F&& f) -> std::optional<std::invoke_result_t<F, T&>> {
        std::lock_guard lock(mu_);
        if (poisoned_) return std::nullopt;
        try {
            return f(value_);
        } catch (...) {
            poisoned_ = true;
            throw;
        }
    }

    bool poisoned() const {
        std::lock_guard lock(mu_);
        return poisoned_;
    }

  private:
    mutable std::mutex mu_;
    bool poisoned_ = false;
    T value_{};
};

}  // namespace corvexa::media
