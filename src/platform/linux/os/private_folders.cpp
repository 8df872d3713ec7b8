#include <sys/stat.h>

#include <cerrno>

#include "base/os_error.h"
#include "platform/data_folder.h"

namespace corvexa::platform {

Result<void> create_private_folders(const std::filesystem::path& dir) {
    std::error_code ec;
    if (dir.empty() || std::filesystem::is_directory(dir, ec)) return {};
    // Parents first: the data root itself may not exist yet.
    if (dir.has_parent_path() && dir.parent_path() != dir) {
        if (auto r = create_private_folders(dir.parent_path()); !r) return r;
    }
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return make_error(last_os_error_text());
    return {};
}

}  // namespace corvexa::platform
