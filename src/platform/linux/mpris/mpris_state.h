#pragma once
// What a player reports on its Player interface, decoded from the bus's variants into plain
// values: a copy is shared between threads as it is (the bus's own messages may not be).
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "platform/linux/dbus.h"

namespace corvexa::platform::mpris {

using Props = std::map<std::string, dbus::Variant>;

struct PlayerState {
    std::optional<std::string> status;  // PlaybackStatus
    std::optional<std::string> loop;    // LoopStatus
    std::optional<bool> can_control, can_go_next, can_go_previous, can_pause, can_play, can_seek;
    std::optional<bool> shuffle;
    std::optional<double> rate;

    bool has_metadata = false;
    std::optional<std::string> title, artist, album, art_url;
    std::optional<std::string> track_id;  // an object path
    std::optional<std::int64_t> length_us;

    // The position as last read or signalled, and when; stale when something that moves it
    // (another track, a new status or rate) was reported since.
    std::optional<std::int64_t> position_us;
    std::chrono::steady_clock::time_point position_at;
    bool position_stale = true;

    // Takes in the properties of `props` (a full listing or a change). True when the position
    // has to be read again.
    bool apply(const Props& props, std::chrono::steady_clock::time_point now);
    // The position now: the one read, moved on by the rate while playing.
    std::optional<std::int64_t> position_at_time(std::chrono::steady_clock::time_point now) const;
};

// A position in microseconds, as players send it (any integer type, or a double).
std::optional<std::int64_t> micros_of(const dbus::Variant& v);

// A playback status as players send it (a text); none for any other value.
std::optional<std::string> status_of(const dbus::Variant& v);

}  // namespace corvexa::platform::mpris
