#pragma once
// The six player actions on the chosen session, and the command bodies on top of them.
#include <cstdint>
#include <optional>
#include <string>

#include "base/result.h"
#include "media/media_info.h"
#include "media/media_ports.h"
#include "shell/api/app_handle.h"

namespace corvexa::media {

enum class ShuffleState { Off, On, Unknown };

ShuffleState read_shuffle_active(const Result<platform::PlaybackInfo>& info);

// Milliseconds to the 100 ns units of a position request: the value taken as signed 64-bit,
// times 10,000, saturating.
std::int64_t seek_argument(std::uint64_t position_ms);
platform::RepeatMode repeat_argument(const std::optional<std::string>& mode);

Result<bool> run_media_action(const MediaPorts& ports, const std::string& action,
                              std::optional<std::uint64_t> position_ms,
                              std::optional<std::string> mode);

// The action, then a fresh snapshot pushed as "media://update" whatever the action gave.
Result<bool> handle_media_action(shell::AppHandle& app, const MediaPorts& ports,
                                 const std::string& action,
                                 std::optional<std::uint64_t> position_ms = std::nullopt,
                                 std::optional<std::string> mode = std::nullopt);

Result<bool> handle_next(shell::AppHandle& app, const MediaPorts& ports);
Result<bool> handle_prev(shell::AppHandle& app, const MediaPorts& ports);
Result<bool> handle_play_pause(shell::AppHandle& app, const MediaPorts& ports);
Result<bool> handle_toggle_shuffle(shell::AppHandle& app, const MediaPorts& ports);
Result<bool> handle_seek(shell::AppHandle& app, const MediaPorts& ports, std::uint64_t position_ms);
Result<bool> handle_set_repeat(shell::AppHandle& app, const MediaPorts& ports,
                               const std::string& mode);
MediaInfo handle_get_media_info(const MediaPorts& ports);

}  // namespace corvexa::media
