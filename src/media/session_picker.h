#pragma once
// Chooses the one media session the panel shows and controls: playing before paused before
// stopped, an application that makes sound (or at least has an active stream) before one
// that does not, and the desktop's current session as the tie-breaker.
#include <string>
#include <vector>

#include "platform/audio_sessions.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

struct AudioNameLists {
    std::vector<std::string> audible;  // process names above the audible threshold
    std::vector<std::string> active;   // process names with an active stream
};

// The two lists over the output's audio sessions; empty when they cannot be had.
AudioNameLists build_audio_name_lists(platform::AudioSessionSource& audio);

// Status points of a playback status code (none: no status).
int status_points(std::optional<int> status);

platform::MediaSessionPtr pick_media_session(platform::MediaSessionManager& manager,
                                             platform::AudioSessionSource& audio);

}  // namespace corvexa::media
