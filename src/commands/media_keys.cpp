#include "commands/media_keys.h"

#include <array>
#include <string>
#include <utility>

#include "base/text.h"

namespace corvexa {

namespace {

using platform::MediaKey;

// Nine names for seven keys: "toggle" and "play_pause" share a key, as do "mute" and
// "volume_mute".
constexpr std::array<std::pair<std::string_view, MediaKey>, 9> kActions{{
    {"next", MediaKey::NextTrack},
    {"prev", MediaKey::PrevTrack},
    {"stop", MediaKey::Stop},
    {"toggle", MediaKey::PlayPause},
    {"play_pause", MediaKey::PlayPause},
    {"mute", MediaKey::VolumeMute},
    {"volume_mute", MediaKey::VolumeMute},
    {"volume_up", MediaKey::VolumeUp},
    {"volume_down", MediaKey::VolumeDown},
}};

}  // namespace

std::optional<MediaKey> media_key_for_action(std::string_view action) {
    for (const auto& [name, key] : kActions)
        if (name == action) return key;
    return std::nullopt;
}

Result<bool> send_media_key(std::string_view action) {
    auto key = media_key_for_action(action);
    if (!key) return make_error("Unknown media action: " + error_quote(action));
    // True only for a key that really went out.
    return platform::press_media_key(*key);
}

}  // namespace corvexa
