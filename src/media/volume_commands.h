#pragma once
// Reads, sets and mutes the audio session of the shown media application.
#include <cstdint>
#include <string>

#include "base/result.h"
#include "media/media_ports.h"
#include "shell/api/app_handle.h"

namespace corvexa::media {

struct VolumeInfo {
    std::uint8_t volume = 100;
    bool muted = false;
    bool operator==(const VolumeInfo&) const = default;
};

std::string to_json(const VolumeInfo& info);

// A level of 0.0 to 1.0 as whole percent, halves away from zero, limited to 0..100.
std::uint8_t volume_percent(float level);

Result<VolumeInfo> read_volume_info(platform::AudioSession& simple_volume);
Result<VolumeInfo> read_current_volume(const MediaPorts& ports);
Result<VolumeInfo> apply_volume(const MediaPorts& ports, std::uint8_t volume);
Result<VolumeInfo> apply_toggle_mute(const MediaPorts& ports);
Result<VolumeInfo> handle_set_volume(shell::AppHandle& app, const MediaPorts& ports,
                                     std::uint8_t volume);
Result<VolumeInfo> handle_toggle_mute(shell::AppHandle& app, const MediaPorts& ports);

}  // namespace corvexa::media
