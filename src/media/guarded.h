#pragma once
// A value behind a lock that becomes unusable when a holder fails (an exception escapes
// while the lock is held): later readers see nothing and writers leave it alone, as the
// media controller's process-wide values require.
#include <optional>
#include <type_traits>

#include "base/failure_lock.h"

namespace corvexa::media {

template <class T>
class Guarded {
  public:
    // The result of `f(value)` run under the lock; none when the value is unusable. An
    // exception from `f` leaves the value unusable and is passed on.
    template <class F>
    auto with(F&& f) -> std::optional<std::invoke_result_t<F, T&>> {
        return lock_.run([&] { return f(value_); }, FailureLock::OnFailure::PassOn);
    }

    bool poisoned() const { return lock_.failed(); }

  private:
    FailureLock lock_;
    T value_{};
};

}  // namespace corvexa::media
