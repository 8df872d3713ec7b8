#pragma once
// Test double of the media-keys port: records each key pressed.
#include <mutex>
#include <vector>

#include "platform/media_keys.h"

namespace corvexa::fakes {

class FakeMediaKeys : public platform::MediaKeys {
  public:
    void press(platform::MediaKey key) override {
        std::lock_guard lock(mu_);
        pressed_.push_back(key);
    }

    std::vector<platform::MediaKey> pressed() const {
        std::lock_guard lock(mu_);
        return pressed_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<platform::MediaKey> pressed_;
};

}  // namespace corvexa::fakes
