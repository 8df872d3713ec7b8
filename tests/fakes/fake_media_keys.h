#pragma once
// Test double of the media-keys port: records each key pressed.
#include <mutex>
#include <vector>

#include "platform/media_keys.h"

namespace corvexa::fakes {

class FakeMediaKeys : public platform::MediaKeys {
  public:
    bool press(platform::MediaKey key) override {
        std::lock_guard lock(mu_);
        pressed_.push_back(key);
        return sends_;
    }
    // Whether presses report that they went out.
    void set_sends(bool sends) {
        std::lock_guard lock(mu_);
        sends_ = sends;
    }

    std::vector<platform::MediaKey> pressed() const {
        std::lock_guard lock(mu_);
        return pressed_;
    }

  private:
    mutable std::mutex mu_;
    std::vector<platform::MediaKey> pressed_;
    bool sends_ = true;
};

}  // namespace corvexa::fakes
