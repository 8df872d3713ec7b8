#pragma once
// Chooses the one media session the panel shows and controls: playing before paused before
// stopped, an application that makes sound (or at least has an active stream) before one
// that does not, and the desktop's current session as the tie-breaker.
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_sessions.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

struct AudioNameLists {
    std::vector<std::string> audible;  // process names above the audible threshold
    std::vector<std::string> active;   // process names with an active stream
};

// An audio session the media controller counts: alive, not the system's own sounds and not
// the program's own; with the names the choices read, lower-cased.
struct CountedAudioSession {
    platform::AudioSessionState state = platform::AudioSessionState::Inactive;
    std::string image;  // the image name as the session gives it, may be empty
    std::string session_identifier;
    // The image name without ".exe", else the process named in the identifier; may be empty.
    std::string process_name;
};
std::optional<CountedAudioSession> counted_audio_session(platform::AudioSession& s);

// The two lists over the output's audio sessions; empty when they cannot be had.
AudioNameLists build_audio_name_lists(platform::AudioSessionSource& audio);

// Status points of a playback status code (none: no status).
int status_points(std::optional<int> status);

platform::MediaSessionPtr pick_media_session(platform::MediaSessionManager& manager,
                                             platform::AudioSessionSource& audio);

}  // namespace corvexa::media
