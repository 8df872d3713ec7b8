/*
 * Serializes a MediaInfo snapshot to the JSON text the page receives, and maps platform
 * playback-status and repeat-mode codes to the words the snapshot stores. Both helpers append to
 * one growing string, so to_json only adds the separators between them, and text values go through
 * append_json_string.
 */
#include "media/media_info.h"

#include "base/json.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

namespace {
// Writes "key": with the key exactly as given and unescaped, so only fixed literal keys are passed
// here.
void member(std::string& out, const char* key) {
    out += '"';
    out += key;
    out += "\":";
}
// The comma comes first, so a flag can never be the first member of the object.
void flag(std::string& out, const char* key, bool v) {
    out += ',';
    member(out, key);
    out += v ? "true" : "false";
}
}  // namespace

std::string to_json(const MediaInfo& m) {
    std::string out = "{";
    member(out, "title");
    append_json_string(out, m.title);
    out += ',';
    member(out, "artist");
    append_json_string(out, m.artist);
    out += ',';
    member(out, "sourceApp");
    append_json_string(out, m.sourceApp);
    out += ',';
    member(out, "status");
    append_json_string(out, m.status);
    out += ',';
    member(out, "positionMs");
    out += std::to_string(m.positionMs);
    out += ',';
    member(out, "durationMs");
    out += std::to_string(m.durationMs);
    out += ',';
    member(out, "thumbnail");
    // A missing thumbnail becomes a JSON null, not an empty string.
    if (m.thumbnail)
        append_json_string(out, *m.thumbnail);
    else
        out += "null";
    flag(out, "canNext", m.canNext);
    flag(out, "canPrev", m.canPrev);
    flag(out, "canPlayPause", m.canPlayPause);
    flag(out, "canSeek", m.canSeek);
    flag(out, "canShuffle", m.canShuffle);
    flag(out, "canRepeat", m.canRepeat);
    flag(out, "shuffle", m.shuffle);
    out += ',';
    member(out, "repeat");
    append_json_string(out, m.repeat);
    out += '}';
    return out;
}

// No status, and any code other than Stopped, Playing or Paused, both read as "closed", which
// matches MediaInfo's default.
std::string status_text(std::optional<int> status) {
    if (!status) return "closed";
    switch (static_cast<platform::PlaybackStatus>(*status)) {
        case platform::PlaybackStatus::Stopped:
            return "stopped";
        case platform::PlaybackStatus::Playing:
            return "playing";
        case platform::PlaybackStatus::Paused:
            return "paused";
        default:
            return "closed";
    }
}

// Only Track and List get their own word; no mode and every other code give "none".
std::string repeat_text(std::optional<int> mode) {
    if (!mode) return "none";
    switch (static_cast<platform::RepeatMode>(*mode)) {
        case platform::RepeatMode::Track:
            return "track";
        case platform::RepeatMode::List:
            return "list";
        default:
            return "none";
    }
}

}  // namespace corvexa::media
