#pragma once
// A mutex that becomes unusable for good when a holder fails (an exception escapes while it
// is held): what it guards may be half-changed, so no later holder may trust it.
#include <mutex>
#include <optional>
#include <type_traits>
#include <utility>

namespace corvexa {

class FailureLock {
  public:
    // What a failing holder's exception does after the lock became unusable.
    enum class OnFailure { Swallow, PassOn };

    // `f()` run under the lock: its result (true for a function that returns nothing), or
    // none when the lock is, or by this call became, unusable.
    template <class F>
    auto run(F&& f, OnFailure on_failure) {
        using R = std::invoke_result_t<F>;
        using Out = std::conditional_t<std::is_void_v<R>, bool, R>;
        std::lock_guard lock(mu_);
        if (failed_) return std::optional<Out>{};
        try {
            if constexpr (std::is_void_v<R>) {
                std::forward<F>(f)();
                return std::optional<Out>{true};
            } else {
                return std::optional<Out>{std::forward<F>(f)()};
            }
        } catch (...) {
            failed_ = true;
            if (on_failure == OnFailure::PassOn) throw;
            return std::optional<Out>{};
        }
    }

    bool failed() const {
        std::lock_guard lock(mu_);
        return failed_;
    }

  private:
    mutable std::mutex mu_;
    bool failed_ = false;
};

}  // namespace corvexa
