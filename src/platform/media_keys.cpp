#include "platform/media_keys.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

void press_media_key(MediaKey key) {
    if (auto impl = slot_of<MediaKeys>().get()) impl->press(key);
}

void install_media_keys(std::shared_ptr<MediaKeys> impl) {
    slot_of<MediaKeys>().install(std::move(impl));
}

}  // namespace corvexa::platform
