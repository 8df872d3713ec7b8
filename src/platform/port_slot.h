#pragma once
// One installed implementation of a port, shared by every thread. The program installs the
// desktop's implementations at start-up; tests install fakes. Readers get a counted reference,
// so a replacement never pulls an implementation away from a call in progress.
#include <memory>
#include <mutex>
#include <utility>

namespace corvexa::platform {

template <class Port>
class PortSlot {
  public:
    void install(std::shared_ptr<Port> impl) {
        std::lock_guard lock(mu_);
        impl_ = std::move(impl);
    }

    std::shared_ptr<Port> get() const {
        std::lock_guard lock(mu_);
        return impl_;
    }

  private:
    mutable std::mutex mu_;
    std::shared_ptr<Port> impl_;
};

// The process's one slot for `Port`.
template <class Port>
PortSlot<Port>& slot_of() {
    static PortSlot<Port> s;
    return s;
}

}  // namespace corvexa::platform
