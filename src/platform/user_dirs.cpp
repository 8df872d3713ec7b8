#include "platform/user_dirs.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

namespace {
PortSlot<UserDirectories>& slot() {
    static PortSlot<UserDirectories> s;
    return s;
}
}  // namespace

UserFolders user_folders() {
    if (auto impl = slot().get()) return impl->folders();
    return {};
}

void install_user_directories(std::shared_ptr<UserDirectories> impl) {
    slot().install(std::move(impl));
}

}  // namespace corvexa::platform
