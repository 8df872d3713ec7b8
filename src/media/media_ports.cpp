#include "media/media_ports.h"

#include <mutex>

namespace corvexa::media {

namespace {
struct Registry {
    std::mutex mu;
    std::function<MediaPorts()> factory;
    std::once_flag made;
    MediaPorts ports;
};
Registry& registry() {
    static Registry* r = new Registry();  // never destroyed: tasks may run at exit
    return *r;
}

// Stands in when no platform was installed: no sessions, no sound server.
class NoSessions final : public platform::MediaSessionService {
  public:
    platform::ManagerRequest request() override {
        return platform::ManagerRequestFailure{platform::ManagerRequestFailure::Stage::Start,
                                               "no media session service"};
    }
};
class NoAudio final : public platform::AudioSessionSource {
  public:
    platform::AudioSessionList sessions() override {
        return platform::AudioSessionsFailure{
            platform::AudioSessionsFailure::Stage::CreateEnumerator, "no audio session service"};
    }
};
}  // namespace

void install_system_ports(std::function<MediaPorts()> factory) {
    auto& r = registry();
    std::lock_guard lock(r.mu);
    r.factory = std::move(factory);
}

const MediaPorts& system_ports() {
    auto& r = registry();
    std::call_once(r.made, [&] {
        std::function<MediaPorts()> f;
        {
            std::lock_guard lock(r.mu);
            f = r.factory;
        }
        if (f) r.ports = f();
        if (!r.ports.sessions) r.ports.sessions = std::make_shared<NoSessions>();
        if (!r.ports.audio) r.ports.audio = std::make_shared<NoAudio>();
    });
    return r.ports;
}

}  // namespace corvexa::media
