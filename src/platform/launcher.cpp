#include "platform/launcher.h"

#include <cerrno>

#include "base/os_error.h"
#include "platform/port_slot.h"

namespace corvexa::platform {

namespace {

PortSlot<Launcher>& slot() {
    static PortSlot<Launcher> s;
    return s;
}

}  // namespace

Result<void> open_path(const std::string& path) {
    if (auto impl = slot().get()) return impl->open(path);
    return make_error(os_error_text(ENOSYS));
}

void install_launcher(std::shared_ptr<Launcher> impl) {
    slot().install(std::move(impl));
}

}  // namespace corvexa::platform
