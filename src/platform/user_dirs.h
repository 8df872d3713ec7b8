#pragma once
// The user's own folders as the desktop names them.
#include <filesystem>
#include <memory>
#include <optional>

namespace corvexa::platform {

// Each folder is none when the desktop names none; a named folder may not exist.
struct UserFolders {
    std::optional<std::filesystem::path> downloads;
    std::optional<std::filesystem::path> desktop;
};

class UserDirectories {
  public:
    virtual ~UserDirectories() = default;
    virtual UserFolders folders() = 0;
};

// The installed implementation's answer, looked up anew on every call; both none until one
// is installed.
UserFolders user_folders();
void install_user_directories(std::shared_ptr<UserDirectories> impl);

}  // namespace corvexa::platform
