/*
 * Forwards a media key press to the implementation installed in the process's MediaKeys slot;
 * false when none is installed.
 */
#include "platform/media_keys.h"

#include "platform/port_slot.h"

namespace corvexa::platform {

bool press_media_key(MediaKey key) {
    auto impl = slot_of<MediaKeys>().get();
    return impl && impl->press(key);
}

void install_media_keys(std::shared_ptr<MediaKeys> impl) {
    slot_of<MediaKeys>().install(std::move(impl));
}

}  // namespace corvexa::platform
