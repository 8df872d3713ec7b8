#pragma once
// Finds the audio session that belongs to the shown media application: graded by how well
// its names match, the session chosen last time kept while it still fits, the rest ranked by
// audibility, match, activity and mute.
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "base/result.h"
#include "media/media_ports.h"

namespace corvexa::media {

// What the choice reads of a session.
struct AudioSessionRow {
    std::string session_key;
    std::string process_name;
    std::int32_t match_level = 0;
    bool active = false;
    bool audible = false;
    bool muted = false;
};

// A session with the volume control the chosen one hands on.
struct AudioSessionCandidate : AudioSessionRow {
    platform::AudioSessionPtr simple_volume;
};

std::vector<AudioSessionRow> candidate_rows(const std::vector<AudioSessionCandidate>& candidates);

// Indices (ascending) of the rows that may be chosen, given the remembered key and name.
std::vector<std::size_t> qualifying_rows(const std::vector<AudioSessionRow>& rows,
                                         const std::string& remembered_key,
                                         const std::string& remembered_name);

// The index of the best qualifying row; among equal keys the last one wins.
std::size_t best_audio_session(const std::vector<AudioSessionRow>& rows,
                               const std::vector<std::size_t>& qualifying,
                               const std::string& remembered_name);

// The chosen row index: the remembered session first when it still fits, else the ranking.
std::optional<std::size_t> choose_audio_session(const std::vector<AudioSessionRow>& rows,
                                                const std::string& remembered_key,
                                                const std::string& remembered_name);

// The match level of one session against the application id forms.
std::int32_t match_level(const std::string& app_id, const std::string& app_id_no_exe,
                         const std::vector<std::string>& tokens, const std::string& image_name,
                         const std::string& process_name, const std::string& session_identifier);

// An error text, none (no session fits) or the chosen session.
using VolumeTarget = std::optional<AudioSessionCandidate>;
Result<VolumeTarget> find_volume_target(const MediaPorts& ports);

}  // namespace corvexa::media
