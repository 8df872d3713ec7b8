#pragma once
// The audio sessions of the default output device: one per application that plays sound,
// each with its state, identity, peak level, volume and mute.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"

namespace corvexa::platform {

enum class AudioSessionState : int { Inactive = 0, Active = 1, Expired = 2 };

class AudioSession {
  public:
    virtual ~AudioSession() = default;

    virtual Result<AudioSessionState> state() = 0;
    // The desktop's own event sounds; false when unknown.
    virtual bool is_system_sounds() = 0;
    // 0 when unknown.
    virtual std::uint32_t process_id() = 0;
    // The file name of the process's executable, none when it cannot be read.
    virtual std::optional<std::string> image_name() = 0;
    // The session's identifier and instance identifier; empty when unknown or not valid text.
    virtual std::string session_identifier() = 0;
    virtual std::string instance_identifier() = 0;

    // The recent peak level, 0.0 to 1.0, after the session's own volume.
    virtual Result<float> peak() = 0;
    // Volume level, 0.0 to 1.0 (the loudest channel).
    virtual Result<float> master_volume() = 0;
    virtual Result<void> set_master_volume(float level) = 0;
    virtual Result<bool> muted() = 0;
    virtual Result<void> set_muted(bool muted) = 0;
};

using AudioSessionPtr = std::shared_ptr<AudioSession>;

// Which step of reaching the device's session list failed.
struct AudioSessionsFailure {
    enum class Stage {
        CreateEnumerator,
        DefaultEndpoint,
        ActivateManager,
        SessionEnumerator,
        Count
    };
    Stage stage = Stage::CreateEnumerator;
    std::string detail;
};

// The sessions in enumeration order (a null entry is one that could not be had), or the
// failure.
using AudioSessionList = std::variant<std::vector<AudioSessionPtr>, AudioSessionsFailure>;

class AudioSessionSource {
  public:
    virtual ~AudioSessionSource() = default;
    virtual AudioSessionList sessions() = 0;
    // The sessions as last heard from the service, without asking it first whether changes are
    // still on their way. A source that keeps no copy lists them afresh.
    virtual AudioSessionList heard_sessions() { return sessions(); }
};

}  // namespace corvexa::platform
