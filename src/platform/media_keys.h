#pragma once
// Synthetic presses of the keyboard's media and volume keys, so that whatever application
// listens to those keys reacts.
#include <memory>

namespace corvexa::platform {

enum class MediaKey {
    NextTrack,
    PrevTrack,
    Stop,
    PlayPause,
    VolumeMute,
    VolumeUp,
    VolumeDown,
};

class MediaKeys {
  public:
    virtual ~MediaKeys() = default;
    // One press and one release of `key`; true when both were sent. Nobody can tell whether
    // anything reacted.
    virtual bool press(MediaKey key) = 0;
};

// Through the installed implementation; until one is installed, presses go nowhere (false).
bool press_media_key(MediaKey key);
void install_media_keys(std::shared_ptr<MediaKeys> impl);

}  // namespace corvexa::platform
