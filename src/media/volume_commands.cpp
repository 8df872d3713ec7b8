#include "media/volume_commands.h"

#include <algorithm>
#include <cmath>

#include "media/volume_target.h"

namespace corvexa::media {

// Writes text such as {"volume":40,"muted":false}.
std::string to_json(const VolumeInfo& info) {
    return "{\"volume\":" + std::to_string(info.volume) +
           ",\"muted\":" + (info.muted ? "true" : "false") + "}";
}

std::uint8_t volume_percent(float level) {
    float scaled = level * 100.0f;
    // NaN gives 0; otherwise 1.2 gives 120, which the clamp makes 100, and -0.3 gives -30, which
    // the clamp makes 0.
    if (std::isnan(scaled)) return 0;
    float rounded = std::round(scaled);
    return static_cast<std::uint8_t>(std::clamp(rounded, 0.0f, 100.0f));
}

Result<VolumeInfo> read_volume_info(platform::AudioSession& s) {
    auto level = s.master_volume();
    if (!level) return make_error("ISimpleAudioVolume::GetMasterVolume: " + level.error());
    auto muted = s.muted();
    if (!muted) return make_error("ISimpleAudioVolume::GetMute: " + muted.error());
    return VolumeInfo{volume_percent(*level), *muted};
}

Result<VolumeInfo> read_current_volume(const MediaPorts& ports) {
    auto target = find_volume_target(ports);
    if (!target) return target.take_error();
    // With no fitting session the defaults, 100 and not muted, are reported rather than an error.
    if (!*target) return VolumeInfo{100, false};
    return read_volume_info(*(*target)->simple_volume);
}

Result<VolumeInfo> apply_volume(const MediaPorts& ports, std::uint8_t v) {
    auto target = find_volume_target(ports);
    if (!target) return target.take_error();
    // A request of 250 becomes 100, set on the device as 1.0f; without a session the limited value
    // is echoed back, muted only when 0 was asked for.
    std::uint8_t limited = std::min<std::uint8_t>(v, 100);
    if (!*target) return VolumeInfo{limited, v == 0};
    auto& session = *(*target)->simple_volume;
    if (auto set = session.set_master_volume(static_cast<float>(limited) / 100.0f); !set)
        return make_error("ISimpleAudioVolume::SetMasterVolume: " + set.error());
    // A nonzero level also unmutes; that step's error is dropped, and the read-back shows whether
    // it took.
    if (v != 0) (void)session.set_muted(false);
    return read_volume_info(session);
}

Result<VolumeInfo> apply_toggle_mute(const MediaPorts& ports) {
    auto target = find_volume_target(ports);
    if (!target) return target.take_error();
    if (!*target) return VolumeInfo{100, false};
    auto& session = *(*target)->simple_volume;
    auto muted = session.muted();
    if (!muted) return make_error("ISimpleAudioVolume::GetMute: " + muted.error());
    if (auto set = session.set_muted(!*muted); !set)
        return make_error("ISimpleAudioVolume::SetMute: " + set.error());
    return read_volume_info(session);
}

namespace {
Result<VolumeInfo> emit_volume(shell::AppHandle& app, Result<VolumeInfo> result) {
    // Only a success is emitted; the emit's own error is dropped and the result passes through
    // unchanged.
    if (result) (void)app.emit("media://volume", to_json(*result));
    return result;
}
}  // namespace

Result<VolumeInfo> handle_set_volume(shell::AppHandle& app, const MediaPorts& ports,
                                     std::uint8_t v) {
    return emit_volume(app, apply_volume(ports, v));
}

Result<VolumeInfo> handle_toggle_mute(shell::AppHandle& app, const MediaPorts& ports) {
    return emit_volume(app, apply_toggle_mute(ports));
}

}  // namespace corvexa::media
