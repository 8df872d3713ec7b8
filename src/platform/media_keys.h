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
    // One press and one release of `key`. Nobody can tell whether anything reacted, so
    // nothing is reported.
    virtual void press(MediaKey key) = 0;
};

// The installed implementation; until one is installed, presses go nowhere.
void press_media_key(MediaKey key);
void install_media_keys(std::shared_ptr<MediaKeys> impl);

}  // namespace corvexa::platform
