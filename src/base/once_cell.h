#pragma once
// A value set once and never cleared: the first set wins, later ones are dropped. Readers
// see it whole or not at all.
#include <atomic>
#include <mutex>
#include <optional>

namespace corvexa::tracker {

template <class T>
class OnceCell {
  public:
    // True when this call stored the value.
    bool set(T value) {
        bool stored = false;
        std::call_once(once_, [&] {
            value_.emplace(std::move(value));
            ready_.store(true, std::memory_order_release);
            stored = true;
        });
        return stored;
    }

    // The value, or null while nobody has set it.
    const T* get() const { return ready_.load(std::memory_order_acquire) ? &*value_ : nullptr; }

  private:
    std::once_flag once_;
    std::optional<T> value_;
    std::atomic<bool> ready_{false};
};

}  // namespace corvexa::tracker
