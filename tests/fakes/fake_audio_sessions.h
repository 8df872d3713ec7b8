#pragma once
// Test doubles of the audio-session port: sessions with settable identity, state, peak,
// volume and mute (each read or change can be made to fail), and a source that lists them.
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/audio_sessions.h"

namespace corvexa::fakes {

class FakeAudioSession : public platform::AudioSession {
  public:
    FakeAudioSession() = default;
    FakeAudioSession(std::string image, platform::AudioSessionState st, float pk = 0.0f)
        : image(std::move(image)), state_(st), peak_(pk) {}

    std::optional<std::string> image;
    Result<platform::AudioSessionState> state_ = platform::AudioSessionState::Inactive;
    bool system_sounds = false;
    std::uint32_t pid = 0;
    std::string sid;
    std::string iid;
    Result<float> peak_ = 0.0f;
    float level = 1.0f;
    bool mute = false;
    bool fail_get_volume = false, fail_set_volume = false, fail_get_mute = false,
         fail_set_mute = false;
    int set_volume_calls = 0, set_mute_calls = 0;

    Result<platform::AudioSessionState> state() override { return state_; }
    bool is_system_sounds() override { return system_sounds; }
    std::uint32_t process_id() override { return pid; }
    std::optional<std::string> image_name() override { return image; }
    std::string session_identifier() override { return sid; }
    std::string instance_identifier() override { return iid; }
    Result<float> peak() override { return peak_; }
    Result<float> master_volume() override {
        if (fail_get_volume) return make_error("get volume failed");
        return level;
    }
    Result<void> set_master_volume(float l) override {
        ++set_volume_calls;
        if (fail_set_volume) return make_error("set volume failed");
        level = l;
        return {};
    }
    Result<bool> muted() override {
        if (fail_get_mute) return make_error("get mute failed");
        return mute;
    }
    Result<void> set_muted(bool m) override {
        ++set_mute_calls;
        if (fail_set_mute) return make_error("set mute failed");
        mute = m;
        return {};
    }
};

class FakeAudioSessionSource : public platform::AudioSessionSource {
  public:
    std::vector<platform::AudioSessionPtr> list;
    std::optional<platform::AudioSessionsFailure> failure;
    int calls = 0;        // lists that asked the service
    int heard_calls = 0;  // lists of the copy as last heard

    std::shared_ptr<FakeAudioSession> add(std::shared_ptr<FakeAudioSession> s) {
        std::lock_guard lock(mu_);
        list.push_back(s);
        return s;
    }
    platform::AudioSessionList sessions() override { return listed(calls); }
    platform::AudioSessionList heard_sessions() override { return listed(heard_calls); }

  private:
    platform::AudioSessionList listed(int& counter) {
        std::lock_guard lock(mu_);
        ++counter;
        if (failure) return *failure;
        return list;
    }

    std::mutex mu_;
};

}  // namespace corvexa::fakes
