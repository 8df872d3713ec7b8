/*
 * Scores every media session and returns the best, using the desktop's audio sessions as evidence
 * of which applications make sound. Audio sessions are filtered by counted_audio_session and
 * reduced to two deduplicated lists of process names. Each media session's lower-cased app id is
 * then tested against those lists with app_matches_names.
 */
#include "media/session_picker.h"

#include <algorithm>
#include <optional>

#include "media/name_tokens.h"
#include "media/text_case.h"

namespace corvexa::media {

namespace {

// Keeps each list free of duplicates while preserving first-seen order.
void add_once(std::vector<std::string>& list, const std::string& name) {
    if (std::find(list.begin(), list.end(), name) == list.end()) list.push_back(name);
}

std::string lower_id(platform::MediaSession& s) {
    auto id = s.source_app_id();
    return id ? lower_case(*id) : std::string();
}

}  // namespace

// Leaves out a session whose state cannot be read or has expired, the system sounds session, and
// the program's own processes.
std::optional<CountedAudioSession> counted_audio_session(platform::AudioSession& s) {
    auto state = s.state();
    if (!state || *state == platform::AudioSessionState::Expired) return std::nullopt;
    if (s.is_system_sounds()) return std::nullopt;
    CountedAudioSession out;
    out.state = *state;
    out.image = lower_case(s.image_name().value_or(""));
    out.session_identifier = lower_case(s.session_identifier());
    // Executable names here carry no ".exe", so a plain image name is the process name;
    // only when there is none does the identifier have to speak for it.
    out.process_name = without_exe(out.image);
    if (out.process_name.empty())
        out.process_name = process_name_from_session_id(out.session_identifier);
    if (is_own_process_name(out.process_name)) return std::nullopt;
    return out;
}

// A failed enumeration and null entries add nothing. One name can land in both lists, and an
// unreadable peak only keeps the name off the audible list.
AudioNameLists build_audio_name_lists(platform::AudioSessionSource& audio) {
    AudioNameLists lists;
    auto listed = audio.sessions();
    auto* sessions = std::get_if<std::vector<platform::AudioSessionPtr>>(&listed);
    if (!sessions) return lists;
    for (const auto& s : *sessions) {
        if (!s) continue;
        auto counted = counted_audio_session(*s);
        if (!counted || counted->process_name.empty()) continue;
        const std::string& name = counted->process_name;
        auto [ok, peak] = read_peak_value(*s);
        if (ok && peak > PEAK_AUDIBLE_THRESHOLD) add_once(lists.audible, name);
        if (counted->state == platform::AudioSessionState::Active) add_once(lists.active, name);
    }
    return lists;
}

int status_points(std::optional<int> status) {
    if (!status) return 0;
    switch (static_cast<platform::PlaybackStatus>(*status)) {
        case platform::PlaybackStatus::Playing:
            return 100;
        case platform::PlaybackStatus::Paused:
            return 25;
        case platform::PlaybackStatus::Stopped:
            return 5;
        default:
            return 0;
    }
}

// Score is the status points, plus 180 if the app is in the audible list (else 70 if it is in the
// active list), plus 15 for the current session. Example: a paused but audible session scores 25 +
// 180 = 205 and beats the silent, playing current session at 100 + 15 = 115.
platform::MediaSessionPtr pick_media_session(platform::MediaSessionManager& manager,
                                             platform::AudioSessionSource& audio) {
    platform::MediaSessionPtr current;
    if (auto c = manager.current_session(); c) current = *c;
    std::string current_id = current ? lower_id(*current) : std::string();

    auto listed = manager.sessions();
    // With no list, or an empty one, the current session is returned, and it may be null.
    if (!listed || listed->empty()) return current;

    AudioNameLists lists = build_audio_name_lists(audio);

    platform::MediaSessionPtr best;
    int best_score = -1;
    for (const auto& session : *listed) {
        if (!session) continue;
        std::string id = lower_id(*session);
        int score = 0;
        if (auto info = session->playback_info(); info) score += status_points(info->status);
        if (app_matches_names(id, lists.audible))
            score += 180;
        else if (app_matches_names(id, lists.active))
            score += 70;
        if (!current_id.empty() && current_id == id) score += 15;
        // Only a strictly higher score replaces the best, so on equal scores the earlier session
        // in the list wins. Null entries are never chosen.
        if (!best || score > best_score) {
            best = session;
            best_score = score;
        }
    }
    // best is null only when every listed entry was null.
    return best ? best : current;
}

}  // namespace corvexa::media
