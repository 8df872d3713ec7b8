/*
 * Picks the audio session that the volume commands act on. The media application's id, lowercased,
 * is graded against each session's names; rows qualify by that match, or by sound and memory, and
 * the remembered session is kept while it still fits before the rest are ranked. The chosen
 * session's key and process name are stored so the next call prefers it again, and a found media
 * app id is stored so a later call without one still finds its application.
 */
#include "media/volume_target.h"

#include <tuple>

#include "media/media_memory.h"
#include "media/name_tokens.h"
#include "media/session_picker.h"
#include "media/text_case.h"

namespace corvexa::media {

namespace {

std::string failure_phrase(platform::AudioSessionsFailure::Stage stage) {
    using S = platform::AudioSessionsFailure::Stage;
    switch (stage) {
        case S::CreateEnumerator:
            return "CoCreateInstance MMDeviceEnumerator: ";
        case S::DefaultEndpoint:
            return "GetDefaultAudioEndpoint: ";
        case S::ActivateManager:
            return "Activate IAudioSessionManager2: ";
        case S::SessionEnumerator:
            return "GetSessionEnumerator: ";
        case S::Count:
            return "GetCount: ";
    }
    // Reached only for a value outside the listed stages.
    return "GetCount: ";
}

// The application id: that of the picked media session, else the last one seen.
std::string media_app_id(const MediaPorts& ports) {
    std::string id;
    {
        auto request = ports.sessions->request();
        if (auto* manager = std::get_if<platform::MediaSessionManagerPtr>(&request);
            manager && *manager) {
            if (auto session = pick_media_session(**manager, *ports.audio)) {
                if (auto read = session->source_app_id(); read) id = *read;
            }
        }
    }
    // A found id replaces the remembered one; otherwise the last one seen is used, or an empty id
    // when none was.
    if (!id.empty()) {
        set_last_media_app_id(id);
        return id;
    }
    return last_media_app_id().value_or("");
}

}  // namespace

std::vector<AudioSessionRow> candidate_rows(const std::vector<AudioSessionCandidate>& candidates) {
    std::vector<AudioSessionRow> rows;
    rows.reserve(candidates.size());
    // Slicing keeps row i aligned with candidate i, which find_volume_target relies on when it
    // moves candidates[*chosen].
    for (const auto& c : candidates) rows.push_back(static_cast<const AudioSessionRow&>(c));
    return rows;
}

std::vector<std::size_t> qualifying_rows(const std::vector<AudioSessionRow>& rows,
                                         const std::string& remembered_key,
                                         const std::string& remembered_name) {
    std::vector<std::size_t> out;
    bool any_match = false;
    // Once any row matches the application, only matching rows qualify: rows A (silent, level 1)
    // and B (audible, level 0) leave just A. Without any match, a row qualifies by sound,
    // activity, the remembered key, or the remembered name while it is muted.
    for (const auto& r : rows) any_match = any_match || r.match_level > 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const auto& r = rows[i];
        bool q = any_match
                     ? r.match_level > 0
                     : (r.audible || r.active ||
                        (!remembered_key.empty() && remembered_key == r.session_key) ||
                        (!remembered_name.empty() && remembered_name == r.process_name && r.muted));
        if (q) out.push_back(i);
    }
    return out;
}

std::size_t best_audio_session(const std::vector<AudioSessionRow>& rows,
                               const std::vector<std::size_t>& qualifying,
                               const std::string& remembered_name) {
    auto key = [&](std::size_t i) {
        const auto& r = rows[i];
        bool name_term = !remembered_name.empty() && remembered_name == r.process_name;
        // Tuples compare left to right, so audibility outranks match level: an audible level-1 row
        // beats a silent level-3 one.
        return std::make_tuple(r.audible, r.match_level, r.active, name_term, r.muted);
    };
    // qualifying must not be empty; choose_audio_session returns before calling this when it is.
    std::size_t best = qualifying.front();
    for (std::size_t n = 1; n < qualifying.size(); ++n)
        if (key(qualifying[n]) >= key(best)) best = qualifying[n];
    return best;
}

std::optional<std::size_t> choose_audio_session(const std::vector<AudioSessionRow>& rows,
                                                const std::string& remembered_key,
                                                const std::string& remembered_name) {
    auto qualifying = qualifying_rows(rows, remembered_key, remembered_name);
    if (qualifying.empty()) return std::nullopt;
    if (!remembered_key.empty()) {
        for (std::size_t i : qualifying) {
            if (rows[i].session_key != remembered_key) continue;
            const auto& r = rows[i];
            bool other_audible = false;
            for (std::size_t j : qualifying)
                if (j != i && rows[j].audible) other_audible = true;
            // Only the first row with the remembered key is weighed; it stays while it sounds, is
            // muted or active, or no other qualifying row is audible; otherwise the ranking
            // decides.
            if (r.audible || r.muted || r.active || !other_audible) return i;
            break;
        }
    }
    return best_audio_session(rows, qualifying, remembered_name);
}

std::int32_t match_level(const std::string& app_id, const std::string& app_id_no_exe,
                         const std::vector<std::string>& tokens, const std::string& image_name,
                         const std::string& process_name, const std::string& session_identifier) {
    // An empty id form matches nothing; the checks run from the exact names (3) through an
    // identifier containing the id (2) to shared tokens (1).
    if (app_id_no_exe.empty()) return 0;
    if (image_name == app_id) return 3;
    if (process_name == app_id_no_exe) return 3;
    if (contains(session_identifier, app_id)) return 2;
    if (tokens_match_session(tokens, process_name, session_identifier)) return 1;
    return 0;
}

Result<VolumeTarget> find_volume_target(const MediaPorts& ports) {
    std::string app_id = lower_case(media_app_id(ports));
    std::string app_id_no_exe(without_exe(app_id));
    auto tokens = app_name_tokens(app_id);

    std::string remembered_name = last_volume_target_name().value_or("");
    std::string remembered_key = last_volume_target_key().value_or("");

    // A failed listing is an error; an empty list or no qualifying row gives an empty target
    // instead.
    auto listed = ports.audio->sessions();
    if (auto* failed = std::get_if<platform::AudioSessionsFailure>(&listed))
        return make_error(failure_phrase(failed->stage) + failed->detail);

    std::vector<AudioSessionCandidate> candidates;
    for (const auto& s : std::get<std::vector<platform::AudioSessionPtr>>(listed)) {
        if (!s) continue;
        auto counted = counted_audio_session(*s);
        if (!counted) continue;
        const std::string& image = counted->image;
        const std::string& sid = counted->session_identifier;
        std::string iid = lower_case(s->instance_identifier());

        AudioSessionCandidate c;
        // The key is the lowercased instance identifier, else "<pid>:<session identifier>", e.g.
        // "4812:" followed by the identifier.
        c.session_key = !iid.empty() ? iid : std::to_string(s->process_id()) + ":" + sid;
        c.process_name = std::move(counted->process_name);

        auto [ok, peak] = read_peak_value(*s);
        // A failed peak read counts as silent, and a failed mute read as not muted.
        c.audible = ok && peak > PEAK_AUDIBLE_THRESHOLD;
        auto muted = s->muted();
        c.muted = muted && *muted;
        c.match_level = match_level(app_id, app_id_no_exe, tokens, image, c.process_name, sid);
        c.active = counted->state == platform::AudioSessionState::Active;
        c.simple_volume = s;
        candidates.push_back(std::move(c));
    }

    auto rows = candidate_rows(candidates);
    if (rows.empty()) return VolumeTarget{};
    auto chosen = choose_audio_session(rows, remembered_key, remembered_name);
    if (!chosen) return VolumeTarget{};

    // Remembering the pick lets the next call keep it under choose_audio_session's rule.
    AudioSessionCandidate picked = std::move(candidates[*chosen]);
    set_last_volume_target_key(picked.session_key);
    set_last_volume_target_name(picked.process_name);
    return VolumeTarget{std::move(picked)};
}

}  // namespace corvexa::media
