/*
 * Exposes every MPRIS player on the session bus through the platform's media session interfaces.
 * MprisService::request fetches the shared Bus, reads its player list and hands both to an
 * MprisManager, which serves that list for 200 ms and asks the bus afresh after that. Each
 * MprisSession wraps one player (bus name plus owning connection), takes the player's PlayerState
 * at most once per object through props(), and turns it into properties, playback info and a
 * timeline in 100 ns ticks. Actions go to the player through the bus and then drop the bus's
 * cached state, so the next reading fetches it anew. Event handlers are registered on the bus,
 * which runs them later on its dispatch thread.
 */
#include "platform/linux/mpris/mpris_sessions.h"

#include <chrono>
#include <limits>
#include <map>
#include <mutex>
#include <optional>

#include "platform/linux/mpris/art_picture.h"
#include "platform/linux/mpris/mpris_bus.h"

namespace corvexa::platform::mpris {

namespace {

// Offset in 100 ns ticks added to the time since the Unix epoch, putting the timestamps
// filetime_now reports on a scale whose origin lies this many ticks before that epoch.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

// Wall-clock now in 100 ns ticks: nanoseconds since the Unix epoch divided by 100, plus
// kUnixEpochTicks. A clock at or before the epoch yields the offset alone rather than a smaller
// value.
std::int64_t filetime_now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return ns <= 0 ? kUnixEpochTicks : ns / 100 + kUnixEpochTicks;
}

// Microseconds to 100 ns ticks by multiplying by 10, saturating at the int64 limit of the matching
// sign instead of wrapping on overflow. For example, 3'000'000 µs becomes 30'000'000 ticks, and
// anything above the maximum divided by 10 becomes the maximum.
std::optional<std::int64_t> ticks_of(std::optional<std::int64_t> micros) {
    if (!micros) return std::nullopt;
    std::int64_t out;
    if (__builtin_mul_overflow(*micros, std::int64_t{10}, &out))
        return *micros > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
    return out;
}

// One player seen as a media session. It holds the shared Bus and the player's listed name, and it
// keeps the state it fetched for as long as the object lives.
class MprisSession final : public MediaSession {
  public:
    MprisSession(std::shared_ptr<Bus> bus, PlayerName name)
        : bus_(std::move(bus)), name_(std::move(name)) {}

    Result<std::string> source_app_id() override {
        // Strips the MPRIS prefix, so org.mpris.MediaPlayer2.foo gives foo. Listed names have all
        // passed is_player_name, so the rest is never empty.
        return name_.bus_name.substr(std::char_traits<char>::length(kPlayerPrefix));
    }

    Result<MediaProperties> media_properties() override {
        auto p = props();
        if (!p) return p.take_error();
        const PlayerState& st = **p;
        // A player whose Metadata was never reported, or did not decode as a map, fails here
        // rather than returning empty fields.
        if (!st.has_metadata) return make_error(missing("Metadata"));
        MediaProperties out;
        out.title = st.title;
        out.artist = st.artist;
        out.album = st.album;
        // art_picture is called only when the player gave an art URL; otherwise the thumbnail is
        // left as MediaProperties defaults it.
        if (st.art_url) out.thumbnail = art_picture(*st.art_url);
        return out;
    }

    Result<PlaybackInfo> playback_info() override {
        auto p = props();
        if (!p) return p.take_error();
        const PlayerState& st = **p;
        PlaybackInfo info;
        // Any status other than the three known words maps to Closed. When no status was reported
        // at all, info.status keeps the PlaybackInfo default.
        if (st.status) {
            if (*st.status == "Playing")
                info.status = static_cast<int>(PlaybackStatus::Playing);
            else if (*st.status == "Paused")
                info.status = static_cast<int>(PlaybackStatus::Paused);
            else if (*st.status == "Stopped")
                info.status = static_cast<int>(PlaybackStatus::Stopped);
            else
                info.status = static_cast<int>(PlaybackStatus::Closed);
        }
        PlaybackControls c;
        // An unreported CanControl counts as true; a false one turns every control off whatever
        // the other flags say. Shuffle and repeat count as enabled only when the player reported
        // those properties at all.
        if (st.can_control.value_or(true)) {
            c.next_enabled = st.can_go_next;
            c.previous_enabled = st.can_go_previous;
            c.pause_enabled = st.can_pause;
            c.play_enabled = st.can_play;
            c.position_enabled = st.can_seek;
            c.shuffle_enabled = st.shuffle.has_value();
            c.repeat_enabled = st.loop.has_value();
        } else {
            c = {false, false, false, false, false, false, false};
        }
        info.controls = c;
        info.shuffle_active = st.shuffle;
        // An unrecognised LoopStatus leaves repeat_mode as PlaybackInfo defaults it.
        if (st.loop) {
            if (*st.loop == "None")
                info.repeat_mode = static_cast<int>(RepeatMode::None);
            else if (*st.loop == "Track")
                info.repeat_mode = static_cast<int>(RepeatMode::Track);
            else if (*st.loop == "Playlist")
                info.repeat_mode = static_cast<int>(RepeatMode::List);
        }
        return info;
    }

    Result<Timeline> timeline() override {
        auto p = props();
        if (!p) return p.take_error();
        // Marks this player as the shown one. The bus starts a background re-read of its
        // properties only when the shown player changes (see Bus::show), so repeated timeline
        // calls for one player add no bus traffic.
        bus_->show(name_.owner);
        const PlayerState& st = **p;
        Timeline t;
        t.start = 0;
        // The end is given only with metadata, and a missing or undecodable mpris:length leaves it
        // empty.
        if (st.has_metadata) t.end = ticks_of(st.length_us);
        // Where the player is now, moved on from its last report by its rate.
        t.position = ticks_of(st.position_at_time(std::chrono::steady_clock::now()));
        t.last_updated = filetime_now();
        return t;
    }

    Result<bool> skip_next() override { return simple(&PlayerState::can_go_next, "Next"); }
    Result<bool> skip_previous() override {
        return simple(&PlayerState::can_go_previous, "Previous");
    }

    // PlayPause is sent only when the player allows control and reports CanPause or CanPlay as
    // true. Otherwise the result is false and nothing was sent.
    Result<bool> toggle_play_pause() override {
        auto p = props();
        if (!p) return p.take_error();
        const PlayerState& st = **p;
        if (!controllable(st) || (!st.can_pause.value_or(false) && !st.can_play.value_or(false)))
            return false;
        return call_player("PlayPause", nullptr);
    }

    Result<bool> change_position(std::int64_t position_100ns) override {
        auto p = props();
        if (!p) return p.take_error();
        const PlayerState& st = **p;
        if (!controllable(st) || !st.can_seek.value_or(false)) return false;
        // SetPosition needs the current track's object path, so without metadata or a track id no
        // call is made.
        if (!st.has_metadata || !st.track_id) return false;
        dbus::ObjectPath track(*st.track_id);
        // 100 ns ticks to microseconds, truncating toward zero: 12'345'678 ticks become 1'234'567
        // µs.
        std::int64_t micros = position_100ns / 10;
        return call_player("SetPosition", [&](dbus::MethodCall& m) { m << track << micros; });
    }

    Result<bool> change_shuffle(bool active) override {
        auto p = props();
        if (!p) return p.take_error();
        // Shuffle can be set only when the player reported a Shuffle property at all.
        if (!controllable(**p) || !(*p)->shuffle) return false;
        return set_property("Shuffle", dbus::Variant(active));
    }

    Result<bool> change_repeat(RepeatMode mode) override {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(**p) || !(*p)->loop) return false;
        // Any mode other than Track or List is sent as None.
        const char* word = mode == RepeatMode::Track  ? "Track"
                           : mode == RepeatMode::List ? "Playlist"
                                                      : "None";
        return set_property("LoopStatus", dbus::Variant(std::string(word)));
    }

    Result<EventToken> add_event_handler(Event event, std::function<void()> handler) override {
        return bus_->add_player_handler(name_.owner, event, std::move(handler));
    }

    Result<void> remove_event_handler(Event, EventToken token) override {
        // The event argument is not needed, because the token alone identifies the handler on the
        // bus.
        if (!bus_->remove_player_handler(token))
            return make_error(system_error_detail_text("no such handler"));
        return {};
    }

  private:
    static std::string system_error_detail_text(const std::string& message);
    std::string missing(const char* property) const {
        return system_error_detail_text(name_.bus_name + " has no " + property);
    }

    // The player's properties, had once per session object (a session is had afresh for
    // every snapshot and action) from the bus's copy, which its change signals keep current.
    Result<std::shared_ptr<const PlayerState>> props() {
        // Once fetched, the same snapshot answers every field asked of this object, so properties,
        // playback info and timeline read through one session agree with each other.
        if (cached_) return cached_;
        // A player that failed to answer once is not asked again through this object: one
        // slow player costs one time-out per snapshot, not one per field.
        if (failed_) return make_error(*failed_);
        auto p = bus_->player_state(name_.owner);
        if (!p) {
            failed_ = p.error();
            return p.take_error();
        }
        cached_ = *p;
        return cached_;
    }

    // Players that never report CanControl are treated as controllable.
    static bool controllable(const PlayerState& s) { return s.can_control.value_or(true); }

    // Shared body of the actions that take no arguments. The member pointer picks the Can* flag
    // that must be reported true before the method is called; an unreported flag counts as false.
    Result<bool> simple(std::optional<bool> PlayerState::* can, const char* method) {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(**p) || !((**p).*can).value_or(false)) return false;
        return call_player(method, nullptr);
    }

    // Calls of ours may change the player; its copy is read afresh next time, whether or not
    // the player says so.
    Result<bool> call_player(const char* method,
                             const std::function<void(dbus::MethodCall&)>& args) {
        auto r = bus_->call(name_.owner, kPlayerInterface, method, args);
        // The bus's copy is dropped before the result is checked, so a failed call forces a fresh
        // read too.
        bus_->forget_state(name_.owner);
        if (!r) return r.take_error();
        return true;
    }

    Result<bool> set_property(const char* property, dbus::Variant value) {
        // Properties.Set takes the interface name, the property name and the new value as a
        // variant, in that order.
        auto r = bus_->call(name_.owner, kPropertiesInterface, "Set", [&](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string(property) << value;
        });
        // As with call_player, the copy is dropped whether or not Set succeeded.
        bus_->forget_state(name_.owner);
        if (!r) return r.take_error();
        return true;
    }

    std::shared_ptr<Bus> bus_;
    PlayerName name_;
    // The state props() fetched. The bus replaces its copies with new objects rather than changing
    // them, so this snapshot stays as it was fetched.
    std::shared_ptr<const PlayerState> cached_;
    // Error detail of the first failed fetch; once set, props() fails with it without asking the
    // bus again.
    std::optional<std::string> failed_;
};

// The error carries the bus's InvalidArgs error name, so these errors are phrased through
// detail_of like the bus's own.
std::string MprisSession::system_error_detail_text(const std::string& message) {
    return detail_of(dbus::error("org.freedesktop.DBus.Error.InvalidArgs", message));
}

// Hands out sessions for the players of one request. It is shared-owned so that its registered
// handlers can hold it weakly.
class MprisManager final : public MediaSessionManager,
                           public std::enable_shared_from_this<MprisManager> {
  public:
    MprisManager(std::shared_ptr<Bus> bus, std::vector<PlayerName> players)
        : bus_(std::move(bus)),
          prefetched_(std::move(players)),
          prefetched_at_(std::chrono::steady_clock::now()) {}

    // The current player is the one the bus last saw start playing. An empty pointer comes back
    // both when there is none and when that owner is not in the listing.
    Result<MediaSessionPtr> current_session() override {
        std::string owner = bus_->current_owner();
        if (owner.empty()) return MediaSessionPtr{};
        auto players = listing();
        if (!players) return players.take_error();
        for (auto& p : *players)
            if (p.owner == owner) return MediaSessionPtr(std::make_shared<MprisSession>(bus_, p));
        return MediaSessionPtr{};
    }

    Result<std::vector<MediaSessionPtr>> sessions() override {
        auto players = listing();
        if (!players) return players.take_error();
        std::vector<MediaSessionPtr> out;
        for (auto& p : *players) out.push_back(std::make_shared<MprisSession>(bus_, p));
        return out;
    }

    Result<EventToken> add_current_session_changed(ManagerEventHandler handler) override {
        // The manager is captured weakly, so the bus's handler does not keep a dropped manager
        // alive; once it is gone, the user's handler is skipped.
        std::weak_ptr<MprisManager> self = weak_from_this();
        return bus_->add_current_changed([self, handler] {
            if (auto s = self.lock()) handler(s);
        });
    }

    Result<EventToken> add_sessions_changed(ManagerEventHandler handler) override {
        std::weak_ptr<MprisManager> self = weak_from_this();
        return bus_->add_players_changed([self, handler] {
            if (auto s = self.lock()) handler(s);
        });
    }

  private:
    // The list the request read, while it is fresh; the bus's own list after that, so that a
    // manager kept for long follows the players.
    Result<std::vector<PlayerName>> listing() {
        {
            std::lock_guard lock(mu_);
            // For example, a call 150 ms after request() reuses the list it read, while a call at
            // 250 ms drops it, and every later call asks the bus.
            if (prefetched_ &&
                std::chrono::steady_clock::now() - prefetched_at_ < std::chrono::milliseconds(200))
                return *prefetched_;
            // Reset once stale, so a stale list is never served again even after a failed bus
            // read.
            prefetched_.reset();
        }
        // Called outside mu_ because list_players may make synchronous bus calls that take up to
        // the time-out each.
        return bus_->list_players();
    }

    std::shared_ptr<Bus> bus_;
    std::mutex mu_;
    // The list request() read, served by listing() until it is 200 ms old.
    std::optional<std::vector<PlayerName>> prefetched_;
    std::chrono::steady_clock::time_point prefetched_at_;
};

class MprisService final : public MediaSessionService {
  public:
    // Forwards to the shared bus, connecting it if needed; false when the bus cannot be reached.
    bool read_ahead(ReadAhead what) override {
        if (auto bus = Bus::get()) return (*bus)->read_ahead(what);
        return false;
    }

    ManagerRequest request() override {
        auto bus = Bus::get();
        // Failing to reach the bus is reported as the Start stage, and failing to list the players
        // as the Wait stage.
        if (!bus) return ManagerRequestFailure{ManagerRequestFailure::Stage::Start, bus.error()};
        auto players = (*bus)->list_players();
        if (!players)
            return ManagerRequestFailure{ManagerRequestFailure::Stage::Wait, players.error()};
        // The list just read goes to the manager, so its first listing needs no second round of
        // bus calls.
        return MediaSessionManagerPtr(std::make_shared<MprisManager>(*bus, std::move(*players)));
    }
};

}  // namespace

// A fresh service object. The bus is fetched, and connected if needed, only when request() or
// read_ahead() runs.
std::shared_ptr<MediaSessionService> make_mpris_session_service() {
    return std::make_shared<MprisService>();
}

}  // namespace corvexa::platform::mpris
