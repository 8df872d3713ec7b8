#pragma once
// Process-wide memories of the media controller, each behind a lock of its own that is held
// only to copy or replace one text.
#include <optional>
#include <string>

namespace corvexa::media {

// The last non-empty media application id; none when its lock is unusable.
std::optional<std::string> last_media_app_id();
// Replaces it with a non-empty id (an empty one is ignored).
void set_last_media_app_id(const std::string& id);

// The key and the name of the audio session chosen last, as two separate values.
std::optional<std::string> last_volume_target_key();
std::optional<std::string> last_volume_target_name();
void set_last_volume_target_key(const std::string& key);
void set_last_volume_target_name(const std::string& name);

// Forgets all three (tests).
void reset_media_memory_for_tests();

}  // namespace corvexa::media
