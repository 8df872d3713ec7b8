/*
 * Builds the MediaInfo snapshot: it picks a session, reads its source id, properties, playback
 * info and timeline, and converts timeline ticks of 100 ns into milliseconds. Each platform read
 * is optional, so a missing part leaves the MediaInfo defaults in place. Thumbnails go through a
 * one-entry cache keyed on app, title, artist and album, and the source id is remembered
 * process-wide. Tick arithmetic saturates instead of wrapping.
 */
#include "media/media_snapshot.h"

#include <chrono>
#include <limits>

#include "media/media_log.h"
#include "media/media_memory.h"
#include "media/session_picker.h"
#include "media/thumbnail.h"

namespace corvexa::media {

namespace {
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kTicksPerMs = 10000;

// On overflow the result clamps to the int64 bound in the direction of b; for example,
// sat_add(kMax, 1) is kMax.
std::int64_t sat_add(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_add_overflow(a, b, &r))
        return b > 0 ? kMax : std::numeric_limits<std::int64_t>::min();
    return r;
}
std::int64_t sat_sub(std::int64_t a, std::int64_t b) {
    std::int64_t r;
    if (__builtin_sub_overflow(a, b, &r))
        return b < 0 ? kMax : std::numeric_limits<std::int64_t>::min();
    return r;
}
}  // namespace

// A clock at or before 1970 gives the epoch itself; otherwise the result is nanoseconds / 100,
// shifted by kUnixEpochTicks.
std::int64_t now_filetime_ticks() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    if (ns <= 0) return kUnixEpochTicks;
    return sat_add(ns / 100, kUnixEpochTicks);
}

// Example: start 0, end 2,000,000,000, position 500,000,000, playing, last updated 30,000,000
// ticks ago. The position becomes 530,000,000, so positionMs is 53,000 and durationMs is 200,000.
TimelineMs timeline_ms(const platform::Timeline& t, bool playing, std::int64_t now_ticks) {
    std::int64_t start = t.start.value_or(0);
    std::int64_t end = t.end.value_or(0);
    std::int64_t pos = t.position.value_or(0);
    // An update stamp at or before 1970 is treated as unknown. A stamp in the future gives a
    // negative elapsed time and adds nothing.
    if (playing && t.last_updated && *t.last_updated > kUnixEpochTicks) {
        std::int64_t elapsed = sat_sub(now_ticks, *t.last_updated);
        if (elapsed >= 0) pos = sat_add(pos, std::min(elapsed, kMaxExtrapolationTicks));
    }
    // The start counts only when it is positive and before the end; otherwise times are measured
    // from zero.
    std::int64_t s = (start > 0 && start < end) ? start : 0;
    TimelineMs out;
    if (std::int64_t span = sat_sub(end, s); span > 0) {
        out.durationMs = static_cast<std::uint64_t>(span / kTicksPerMs);
        // With a known duration, the position cannot run past the end.
        pos = std::min(pos, end);
    }
    // A position at or before the start leaves positionMs at 0.
    if (std::int64_t at = sat_sub(pos, s); at > 0)
        out.positionMs = static_cast<std::uint64_t>(at / kTicksPerMs);
    return out;
}

MediaInfo describe_session(platform::MediaSession& session) {
    MediaInfo info;
    if (auto id = session.source_app_id(); id) {
        info.sourceApp = *id;
        if (!info.sourceApp.empty()) set_last_media_app_id(info.sourceApp);
    }

    if (auto props = session.media_properties(); props) {
        info.title = props->title.value_or("");
        info.artist = props->artist.value_or("");
        std::string album = props->album.value_or("");
        if (!info.title.empty()) {
            // Without a title, no thumbnail is looked up or stored. The key joins four texts with
            // '|', so a change of track misses the cache and the picture is read again.
            std::string key = info.sourceApp + "|" + info.title + "|" + info.artist + "|" + album;
            if (auto hit = cached_thumbnail(key)) {
                info.thumbnail = std::move(hit);
            } else {
                std::optional<std::string> read;
                if (props->thumbnail) read = read_thumbnail_data_url(*props->thumbnail);
                // A failed read is stored as well, which empties the cache entry.
                store_thumbnail(key, read);
                info.thumbnail = std::move(read);
            }
        }
    }

    if (auto pb = session.playback_info(); pb) {
        info.status = status_text(pb->status);
        if (pb->controls) {
            const auto& c = *pb->controls;
            info.canNext = c.next_enabled.value_or(false);
            info.canPrev = c.previous_enabled.value_or(false);
            // Either play or pause being enabled counts as playable.
            info.canPlayPause = c.pause_enabled.value_or(false) || c.play_enabled.value_or(false);
            info.canSeek = c.position_enabled.value_or(false);
            info.canShuffle = c.shuffle_enabled.value_or(false);
            info.canRepeat = c.repeat_enabled.value_or(false);
        }
        info.shuffle = pb->shuffle_active.value_or(false);
        info.repeat = repeat_text(pb->repeat_mode);
    }

    if (auto tl = session.timeline(); tl) {
        // Only a "playing" status carries the position forward in time.
        auto ms = timeline_ms(*tl, info.status == "playing", now_filetime_ticks());
        info.positionMs = ms.positionMs;
        info.durationMs = ms.durationMs;
    }
    return info;
}

// Every failure (the request fails, no manager is returned, or the picker finds no session)
// returns the default snapshot.
MediaInfo build_media_info(const MediaPorts& ports) {
    auto request = ports.sessions->request();
    if (auto* failed = std::get_if<platform::ManagerRequestFailure>(&request)) {
        if (failed->stage == platform::ManagerRequestFailure::Stage::Start)
            media_log()->warn("SMTC RequestAsync failed: {}", failed->detail);
        else
            media_log()->warn("SMTC RequestAsync await failed: {}", failed->detail);
        return MediaInfo::default_info();
    }
    auto& manager = std::get<platform::MediaSessionManagerPtr>(request);
    if (!manager) return MediaInfo::default_info();
    auto session = pick_media_session(*manager, *ports.audio);
    if (!session) return MediaInfo::default_info();
    return describe_session(*session);
}

}  // namespace corvexa::media
