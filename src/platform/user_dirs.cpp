/*
 * Answers user_folders() from whichever UserDirectories implementation the slot holds at the
 * moment of the call, else empty.
 */
#include "platform/user_dirs.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

UserFolders user_folders() {
    if (auto impl = slot_of<UserDirectories>().get()) return impl->folders();
    return {};
}

void install_user_directories(std::shared_ptr<UserDirectories> impl) {
    slot_of<UserDirectories>().install(std::move(impl));
}

}  // namespace corvexa::platform
