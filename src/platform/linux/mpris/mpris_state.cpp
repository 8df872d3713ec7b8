/*
 * Decodes the property maps players send into PlayerState. value_of pulls one typed value and
 * yields none when the key is absent or holds another type, text_of also accepts a string list,
 * and micros_of accepts any integer width or a double. PlayerState::apply merges either a full
 * GetAll listing or a PropertiesChanged map into the fields and reports whether the position must
 * be read again. position_at_time moves the last known position forward at the playback rate.
 */
#include "platform/linux/mpris/mpris_state.h"

#include <cmath>
#include <limits>
#include <vector>

namespace corvexa::platform::mpris {

namespace {

// An absent key, a value of another type and a value that throws while decoding all give none
// alike.
template <class T>
std::optional<T> value_of(const Props& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    try {
        if (it->second.containsValueOfType<T>()) return it->second.get<T>();
    } catch (const dbus::Error&) {
    }
    return std::nullopt;
}

// For example, the list ["A", "B"] becomes "A, B". An empty list gives an empty string, not none.
std::optional<std::string> text_of(const Props& props, const std::string& key) {
    if (auto s = value_of<std::string>(props, key)) return s;
    if (auto list = value_of<std::vector<std::string>>(props, key)) {
        std::string joined;
        for (std::size_t i = 0; i < list->size(); ++i) {
            if (i) joined += ", ";
            joined += (*list)[i];
        }
        return joined;
    }
    return std::nullopt;
}

// A missing key gives none; a present one is decoded by micros_of, which also gives none for types
// it does not accept.
std::optional<std::int64_t> micros_in(const Props& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    return micros_of(it->second);
}

}  // namespace

std::optional<std::int64_t> micros_of(const dbus::Variant& v) {
    try {
        if (v.containsValueOfType<std::int64_t>()) return v.get<std::int64_t>();
        if (v.containsValueOfType<std::uint64_t>()) {
            auto u = v.get<std::uint64_t>();
            // Values above the int64 maximum are clamped to it rather than wrapping negative.
            return u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                       ? std::numeric_limits<std::int64_t>::max()
                       : static_cast<std::int64_t>(u);
        }
        if (v.containsValueOfType<std::int32_t>()) return v.get<std::int32_t>();
        if (v.containsValueOfType<std::uint32_t>()) return v.get<std::uint32_t>();
        if (v.containsValueOfType<double>()) {
            double d = v.get<double>();
            // NaN, the only value unequal to itself, gives none, as do magnitudes of 9.2e18 or
            // more, which lie close to the int64 limits. Other doubles truncate toward zero.
            if (!(d == d) || d >= 9.2e18 || d <= -9.2e18) return std::nullopt;
            return static_cast<std::int64_t>(d);
        }
    } catch (const dbus::Error&) {
    }
    return std::nullopt;
}

std::optional<std::string> status_of(const dbus::Variant& v) {
    try {
        if (v.containsValueOfType<std::string>()) return v.get<std::string>();
    } catch (const dbus::Error&) {
    }
    return std::nullopt;
}

bool PlayerState::apply(const Props& props, std::chrono::steady_clock::time_point now) {
    // The position as it stood just before this change, kept so that a change which moves it can
    // freeze it at that point.
    const std::optional<std::int64_t> before = position_at_time(now);
    bool moved = false;
    // A key present in props always sets its field, so a value of the wrong type clears the field;
    // a key absent from props leaves the field untouched. Returns whether the field changed.
    auto take = [&](const char* key, auto& field) {
        if (!props.count(key)) return false;
        using T = typename std::decay_t<decltype(field)>::value_type;
        auto v = value_of<T>(props, key);
        bool changed = v != field;
        field = v;
        return changed;
    };
    // A new status or rate changes how the position advances, so the position counts as moved.
    if (take("PlaybackStatus", status)) moved = true;
    take("LoopStatus", loop);
    take("CanControl", can_control);
    take("CanGoNext", can_go_next);
    take("CanGoPrevious", can_go_previous);
    take("CanPause", can_pause);
    take("CanPlay", can_play);
    take("CanSeek", can_seek);
    take("Shuffle", shuffle);
    if (take("Rate", rate)) moved = true;
    if (auto metadata = value_of<Props>(props, "Metadata")) {
        auto track = value_of<dbus::ObjectPath>(*metadata, "mpris:trackid");
        std::optional<std::string> id;
        // The track id comes from an object path, or from a plain string starting with '/';
        // anything else leaves it none.
        if (track)
            id = std::string(*track);
        else if (auto s = value_of<std::string>(*metadata, "mpris:trackid");
                 s && !s->empty() && (*s)[0] == '/')
            id = *s;
        auto new_title = text_of(*metadata, "xesam:title");
        // Metadata appearing for the first time, a new track id or a new title each count as a
        // move.
        if (!has_metadata || id != track_id || new_title != title) moved = true;
        has_metadata = true;
        track_id = id;
        title = new_title;
        artist = text_of(*metadata, "xesam:artist");
        album = text_of(*metadata, "xesam:album");
        art_url = value_of<std::string>(*metadata, "mpris:artUrl");
        length_us = micros_in(*metadata, "mpris:length");
    } else if (props.count("Metadata")) {
        // Metadata that is present but not a map drops all metadata and counts as a move.
        has_metadata = false;
        moved = true;
    }
    // A reported position wins over everything else. It is taken as of now, and nothing needs
    // reading again, so the result is false.
    if (auto p = micros_in(props, "Position")) {
        position_us = p;
        position_at = now;
        position_stale = false;
        return false;
    }
    // For example, a track change 4 s after a position of 10 s was read, while playing at rate 1,
    // stores 14 s as of now and marks it stale.
    if (moved) {
        // Keep where it would be now, until the player says where it is.
        position_us = before;
        position_at = now;
        position_stale = true;
    }
    // Also true when an earlier change left the position stale and nothing since has supplied it.
    return position_stale;
}

std::optional<std::int64_t> PlayerState::position_at_time(
    std::chrono::steady_clock::time_point now) const {
    if (!position_us) return std::nullopt;
    // Only a playing player advances. A time at or before the reading returns the reading
    // unchanged.
    if (status != "Playing" || now <= position_at) return position_us;
    double speed = rate.value_or(1.0);
    // A missing rate counts as 1.0. A zero, negative, NaN or infinite rate leaves the position as
    // it was read.
    if (!(speed > 0) || !std::isfinite(speed)) return position_us;
    // For example, 10'000'000 µs read 2 s ago at rate 1.5 gives 13'000'000 µs.
    double elapsed_us =
        std::chrono::duration<double, std::micro>(now - position_at).count() * speed;
    double at = static_cast<double>(*position_us) + elapsed_us;
    // Saturates at the int64 maximum at 9.2e18 and beyond, instead of converting an out-of-range
    // double.
    if (at >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
    return static_cast<std::int64_t>(at);
}

}  // namespace corvexa::platform::mpris
