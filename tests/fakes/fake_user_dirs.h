#pragma once
// Test double of the user-directories port: answers with the folders it was given.
#include <mutex>

#include "platform/user_dirs.h"

namespace corvexa::fakes {

class FakeUserDirectories : public platform::UserDirectories {
  public:
    explicit FakeUserDirectories(platform::UserFolders folders = {})
        : folders_(std::move(folders)) {}

    platform::UserFolders folders() override {
        std::lock_guard lock(mu_);
        return folders_;
    }

    void set(platform::UserFolders folders) {
        std::lock_guard lock(mu_);
        folders_ = std::move(folders);
    }

  private:
    std::mutex mu_;
    platform::UserFolders folders_;
};

}  // namespace corvexa::fakes
