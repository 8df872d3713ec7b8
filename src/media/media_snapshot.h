#pragma once
#include <cstdint>

#include "media/media_info.h"
#include "media/media_ports.h"
#include "platform/media_sessions.h"

namespace corvexa::media {

// 1970-01-01 UTC on the 100 ns scale that starts in 1601.
inline constexpr std::int64_t kUnixEpochTicks = 116444736000000000;
// The most a playing position is carried forward from its last update: 12 hours.
inline constexpr std::int64_t kMaxExtrapolationTicks = 432000000000;

std::int64_t now_filetime_ticks();

struct TimelineMs {
    std::uint64_t positionMs = 0;
    std::uint64_t durationMs = 0;
};

// Position and duration from a timeline (missing values count as 0); a playing position
// moves on by the time since its last update, at most 12 hours.
TimelineMs timeline_ms(const platform::Timeline& t, bool playing, std::int64_t now_ticks);

// The snapshot of the session the picker chooses; the default snapshot on every failure.
MediaInfo build_media_info(const MediaPorts& ports);

// The snapshot of one given session (the part after the pick).
MediaInfo describe_session(platform::MediaSession& session);

}  // namespace corvexa::media
