#include "platform/linux/install_platform.h"

#include "platform/linux/desktop_ports.h"

namespace corvexa::platform::linux_impl {

void install_platform() { linux_desktop::install_desktop_ports(); }

}  // namespace corvexa::platform::linux_impl
