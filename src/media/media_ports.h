#pragma once
// The two system facilities the media controller reads: media sessions and the audio
// sessions of the default output. The program installs its platform's pair once at start-up;
// tests hand their fakes to the functions directly.
#include <functional>
#include <memory>

#include "platform/audio_sessions.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

struct MediaPorts {
    std::shared_ptr<platform::MediaSessionService> sessions;
    std::shared_ptr<platform::AudioSessionSource> audio;
};

// Installs the factory of the program's ports (called before anything uses them).
void install_system_ports(std::function<MediaPorts()> factory);

// The program's ports, made on first use by the installed factory.
const MediaPorts& system_ports();

}  // namespace corvexa::media
