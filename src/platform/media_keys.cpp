#include "platform/media_keys.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

namespace {
PortSlot<MediaKeys>& slot() {
    static PortSlot<MediaKeys> s;
    return s;
}
}  // namespace

bool press_media_key(MediaKey key) {
    auto impl = slot().get();
    return impl && impl->press(key);
}

void install_media_keys(std::shared_ptr<MediaKeys> impl) {
    slot().install(std::move(impl));
}

}  // namespace corvexa::platform
