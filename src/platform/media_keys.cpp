#include "platform/media_keys.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

namespace {
PortSlot<MediaKeys>& slot() {
    static PortSlot<MediaKeys> s;
    return s;
}
}  // namespace

void press_media_key(MediaKey key) {
    if (auto impl = slot().get()) impl->press(key);
}

void install_media_keys(std::shared_ptr<MediaKeys> impl) {
    slot().install(std::move(impl));
}

}  // namespace corvexa::platform
