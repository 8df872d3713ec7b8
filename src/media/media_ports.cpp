#include "media/media_ports.h"

namespace corvexa::media {

namespace {

// Stands in when the desktop has no media session service.
class NoSessions final : public platform::MediaSessionService {
  public:
    // Fails at the Start stage; build_media_info logs that case as a failed request and returns
    // the default snapshot.
    platform::ManagerRequest request() override {
        return platform::ManagerRequestFailure{platform::ManagerRequestFailure::Stage::Start,
                                               "no media session service"};
    }
};

// Stands in when the desktop has no sound server.
class NoAudio final : public platform::AudioSessionSource {
  public:
    platform::AudioSessionList sessions() override {
        return platform::AudioSessionsFailure{
            platform::AudioSessionsFailure::Stage::CreateEnumerator, "no audio session service"};
    }
};

}  // namespace

MediaSources::MediaSources(SessionsFactory sessions, AudioFactory audio)
    : sessions_(std::move(sessions)), audio_(std::move(audio)) {}

// std::call_once runs the factories at most once, even with concurrent callers. Later calls return
// the same ports_, which is never changed again.
const MediaPorts& MediaSources::ports() {
    std::call_once(made_, [this] {
        if (sessions_) ports_.sessions = sessions_();
        if (audio_) ports_.audio = audio_();
        if (!ports_.sessions) ports_.sessions = std::make_shared<NoSessions>();
        if (!ports_.audio) ports_.audio = std::make_shared<NoAudio>();
    });
    return ports_;
}

}  // namespace corvexa::media
