#pragma once
// The two system facilities the media controller reads: media sessions and the audio
// sessions of the default output. run() makes the program's pair from the desktop's
// factories and hands it to the listener and, as shared state, to the commands; tests hand
// their fakes to the functions directly.
#include <functional>
#include <memory>
#include <mutex>

#include "platform/audio_sessions.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

struct MediaPorts {
    std::shared_ptr<platform::MediaSessionService> sessions;
    std::shared_ptr<platform::AudioSessionSource> audio;
};

// The program's ports, opened on first use; a missing factory, or one that gives nothing,
// leaves a stand-in that has no sessions or no sound server.
class MediaSources {
  public:
    using SessionsFactory = std::function<std::shared_ptr<platform::MediaSessionService>()>;
    using AudioFactory = std::function<std::shared_ptr<platform::AudioSessionSource>()>;

    MediaSources(SessionsFactory sessions, AudioFactory audio);
    MediaSources(const MediaSources&) = delete;
    MediaSources& operator=(const MediaSources&) = delete;

    const MediaPorts& ports();

  private:
    SessionsFactory sessions_;
    AudioFactory audio_;
    std::once_flag made_;
    MediaPorts ports_;
};

using MediaSourcesPtr = std::shared_ptr<MediaSources>;

}  // namespace corvexa::media
