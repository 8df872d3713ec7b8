#pragma once
// The user's Downloads and Desktop folders from the XDG user directories (user-dirs.dirs in
// the configuration folder), else the folders of those names under the home folder.
#include <filesystem>
#include <string_view>

#include "platform/user_dirs.h"

namespace corvexa::platform::linux_desktop {

// The folders a user-dirs.dirs text names (XDG_DOWNLOAD_DIR, XDG_DESKTOP_DIR): each value
// in double quotes, either "$HOME/..." or an absolute path; anything else names nothing.
UserFolders parse_user_dirs(std::string_view text, const std::filesystem::path& home);

class XdgUserDirectories final : public UserDirectories {
  public:
    // Both none without a HOME.
    UserFolders folders() override;
};

}  // namespace corvexa::platform::linux_desktop
