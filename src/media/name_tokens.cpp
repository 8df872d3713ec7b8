/*
 * Matches media application ids against audio-session process names by splitting a name into
 * tokens and testing them with substring checks in both directions. Tokens come from the stem,
 * from fixed alias rows whose triggers appear in the text, and from the stem's pieces between
 * separator characters. Every comparison is a case-sensitive substring test, so both sides must
 * share a case to match.
 */
#include "media/name_tokens.h"

#include <array>

#include "media/text_case.h"

namespace corvexa::media {

namespace {

struct AliasRow {
    std::vector<std::string_view> triggers;
    std::vector<std::string_view> tokens;
};

// When the text contains any trigger of a row, all of that row's tokens are appended. Rows are
// checked independently, so several rows may apply.
const std::array<AliasRow, 6>& app_name_aliases() {
    static const std::array<AliasRow, 6> rows = {{
        {{"firefox", "308046b0af4a39cb", "6f193ccc56814779"}, {"firefox"}},
        {{"yandex"}, {"yandex", "browser"}},
        {{"msedge", "edge"}, {"msedge"}},
        {{"chrome"}, {"chrome"}},
        {{"spotify"}, {"spotify"}},
        {{"zunemusic", "mediaplayer"}, {"mediaplayer", "zunemusic"}},
    }};
    return rows;
}

constexpr std::string_view kTokenSeparators = "!-./\\_";
constexpr std::array<std::string_view, 7> kStopWords = {"exe",     "app",     "win64",    "client",
                                                        "desktop", "windows", "microsoft"};
constexpr std::size_t kMinPiece = 3;
constexpr std::string_view kIdPathSeparators = "\\/|%:";

bool is_stop_word(std::string_view piece) {
    for (auto w : kStopWords)
        if (w == piece) return true;
    return false;
}

// Containment works both ways: a name inside a token matches, and so does a token inside a name.
bool name_token_match(std::string_view name, std::string_view token) {
    return name == token || contains(name, token) || contains(token, name);
}

}  // namespace

bool is_own_process_name(std::string_view name) {
    return name == "corvexa" || name == "brindlecove";
}

// Example: the stem "win64-tunebox" yields "win64-tunebox" itself, then drops "win64" as a stop
// word and keeps "tunebox". A piece such as "go" is dropped for having fewer than three
// characters. Tokens may repeat.
std::vector<std::string> app_name_tokens(std::string_view text) {
    std::vector<std::string> tokens;
    std::string_view stem = without_exe(text);
    if (!stem.empty()) tokens.emplace_back(stem);
    for (const auto& row : app_name_aliases()) {
        bool hit = false;
        for (auto t : row.triggers)
            if (contains(text, t)) {
                hit = true;
                break;
            }
        if (hit)
            for (auto t : row.tokens) tokens.emplace_back(t);
    }
    std::size_t start = 0;
    while (true) {
        std::size_t sep = stem.find_first_of(kTokenSeparators, start);
        std::string_view piece = stem.substr(
            start, sep == std::string_view::npos ? std::string_view::npos : sep - start);
        if (piece.size() >= kMinPiece && !is_stop_word(piece)) tokens.emplace_back(piece);
        if (sep == std::string_view::npos) break;
        start = sep + 1;
    }
    return tokens;
}

// Empty names are skipped because an empty name would be contained in every token.
bool app_matches_names(std::string_view text, const std::vector<std::string>& names) {
    if (text.empty() || names.empty()) return false;
    auto tokens = app_name_tokens(text);
    for (const auto& name : names) {
        if (name.empty()) continue;
        for (const auto& token : tokens)
            if (name_token_match(name, token)) return true;
    }
    return false;
}

bool tokens_match_session(const std::vector<std::string>& tokens, std::string_view name,
                          std::string_view session_identifier) {
    for (const auto& t : tokens) {
        // An empty name is skipped for the same reason.
        if (!name.empty() && name_token_match(name, t)) return true;
        if (contains(session_identifier, t)) return true;
    }
    return false;
}

std::string process_name_from_session_id(std::string_view identifier) {
    auto at = identifier.find(".exe");
    if (at == std::string_view::npos) return {};
    std::string_view prefix = identifier.substr(0, at);
    auto sep = prefix.find_last_of(kIdPathSeparators);
    if (sep != std::string_view::npos) prefix = prefix.substr(sep + 1);
    std::string trimmed = trim_white_space(prefix);
    if (trimmed.empty()) return {};
    return lower_case(trimmed);
}

// A failed reading comes back as not ok with a zero peak, so callers can tell it apart from
// silence.
std::pair<bool, float> read_peak_value(platform::AudioSession& meter) {
    auto peak = meter.peak();
    if (!peak) return {false, 0.0f};
    return {true, *peak};
}

}  // namespace corvexa::media
