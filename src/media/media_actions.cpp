/*
 * Carries out the page's media commands on the session picked at the moment of the call. Each
 * request fetches the session manager, picks a session, maps the action name to one session call,
 * and then pushes a new snapshot to the page. The named handlers are thin wrappers that fix the
 * action string.
 */
#include "media/media_actions.h"

#include <limits>

#include "media/media_snapshot.h"
#include "media/session_picker.h"

namespace corvexa::media {

// Unknown when the playback info could not be read or does not report shuffle.
ShuffleState read_shuffle_active(const Result<platform::PlaybackInfo>& info) {
    if (!info || !info->shuffle_active) return ShuffleState::Unknown;
    return *info->shuffle_active ? ShuffleState::On : ShuffleState::Off;
}

// Converts milliseconds to 100-nanosecond units, so 1500 ms becomes 15,000,000. A product past the
// int64 range is clamped to the limit of the same sign.
std::int64_t seek_argument(std::uint64_t position_ms) {
    auto p = static_cast<std::int64_t>(position_ms);  // 2^63 and above wrap to negative
    std::int64_t out;
    if (__builtin_mul_overflow(p, std::int64_t{10000}, &out))
        return p > 0 ? std::numeric_limits<std::int64_t>::max()
                     : std::numeric_limits<std::int64_t>::min();
    return out;
}

platform::RepeatMode repeat_argument(const std::optional<std::string>& mode) {
    if (mode && *mode == "track") return platform::RepeatMode::Track;
    if (mode && *mode == "list") return platform::RepeatMode::List;
    // Any other mode string, or none, turns repeat off.
    return platform::RepeatMode::None;
}

Result<bool> run_media_action(const MediaPorts& ports, const std::string& action,
                              std::optional<std::uint64_t> position_ms,
                              std::optional<std::string> mode) {
    // The manager is requested again for every action, and the error text says whether starting
    // the request or awaiting it failed.
    auto request = ports.sessions->request();
    if (auto* failed = std::get_if<platform::ManagerRequestFailure>(&request)) {
        if (failed->stage == platform::ManagerRequestFailure::Stage::Start)
            return make_error("SMTC RequestAsync error: " + failed->detail);
        return make_error("SMTC await error: " + failed->detail);
    }
    auto& manager = std::get<platform::MediaSessionManagerPtr>(request);
    platform::MediaSessionPtr session =
        manager ? pick_media_session(*manager, *ports.audio) : nullptr;
    if (!session) return make_error("No active media session");

    if (action == "next") return session->skip_next();
    if (action == "prev") return session->skip_previous();
    if (action == "play_pause") return session->toggle_play_pause();
    // Without a position, seeks to 0.
    if (action == "seek") return session->change_position(seek_argument(position_ms.value_or(0)));
    // Asks for the opposite of the current state; when that state is unknown, shuffle is turned
    // on.
    if (action == "toggle_shuffle")
        return session->change_shuffle(read_shuffle_active(session->playback_info()) !=
                                       ShuffleState::On);
    if (action == "set_repeat") return session->change_repeat(repeat_argument(mode));
    // Unknown action names fail without calling the session.
    return make_error("Unsupported media action: " + action);
}

Result<bool> handle_media_action(shell::AppHandle& app, const MediaPorts& ports,
                                 const std::string& action,
                                 std::optional<std::uint64_t> position_ms,
                                 std::optional<std::string> mode) {
    // The snapshot is emitted whether or not the action succeeded, and the result of that emit is
    // dropped; the caller gets the action's own result.
    auto result = run_media_action(ports, action, position_ms, std::move(mode));
    MediaInfo snapshot = build_media_info(ports);
    (void)app.emit("media://update", to_json(snapshot));
    return result;
}

Result<bool> handle_next(shell::AppHandle& app, const MediaPorts& ports) {
    return handle_media_action(app, ports, "next");
}
Result<bool> handle_prev(shell::AppHandle& app, const MediaPorts& ports) {
    return handle_media_action(app, ports, "prev");
}
Result<bool> handle_play_pause(shell::AppHandle& app, const MediaPorts& ports) {
    return handle_media_action(app, ports, "play_pause");
}
Result<bool> handle_toggle_shuffle(shell::AppHandle& app, const MediaPorts& ports) {
    return handle_media_action(app, ports, "toggle_shuffle");
}
Result<bool> handle_seek(shell::AppHandle& app, const MediaPorts& ports,
                         std::uint64_t position_ms) {
    return handle_media_action(app, ports, "seek", position_ms);
}
Result<bool> handle_set_repeat(shell::AppHandle& app, const MediaPorts& ports,
                               const std::string& mode) {
    return handle_media_action(app, ports, "set_repeat", std::nullopt, mode);
}
// Only reads; nothing is emitted.
MediaInfo handle_get_media_info(const MediaPorts& ports) {
    return build_media_info(ports);
}

}  // namespace corvexa::media
