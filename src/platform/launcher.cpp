#include "platform/launcher.h"

#include <cerrno>

#include "base/os_error.h"
#include "platform/port_slot.h"

namespace corvexa::platform {

Result<void> open_path(const std::string& path) {
    if (auto impl = slot_of<Launcher>().get()) return impl->open(path);
    return make_error(os_error_text(ENOSYS));
}

void install_launcher(std::shared_ptr<Launcher> impl) {
    slot_of<Launcher>().install(std::move(impl));
}

}  // namespace corvexa::platform
