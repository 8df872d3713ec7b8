#pragma once
// Ties a media application's id to the processes behind audio sessions: name tokens with
// the aliases of common players and browsers, list and session matching, the process name
// hidden in a session identifier, and the audibility test of a peak level.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/audio_sessions.h"

namespace corvexa::media {

inline constexpr float PEAK_AUDIBLE_THRESHOLD = 0.0001f;

// The program's own process names, whose sound is never counted.
bool is_own_process_name(std::string_view name);

std::vector<std::string> app_name_tokens(std::string_view text);
bool app_matches_names(std::string_view text, const std::vector<std::string>& names);
bool tokens_match_session(const std::vector<std::string>& tokens, std::string_view name,
                          std::string_view session_identifier);
std::string process_name_from_session_id(std::string_view session_identifier);

// One peak reading: (ok, peak).
std::pair<bool, float> read_peak_value(platform::AudioSession& meter);

}  // namespace corvexa::media
