/*
 * Adapts the MPRIS players on the session bus to the program's media-session interfaces.
 * MprisService::request gets the shared Bus, lists the players once and hands that list to a new
 * MprisManager, which reuses it for 200 ms and asks the bus again after that. Each MprisSession
 * wraps one PlayerName, and all of its getters and actions go through props(), which reads the
 * player's properties once per session object with GetAll and keeps either that snapshot or the
 * first call error. Actions check CanControl and the matching Can* flag in the snapshot before
 * calling the player, and return false rather than an error when a control is not offered.
 */
#include "platform/linux/mpris_sessions.h"

#include <chrono>
#include <limits>
#include <map>

#include "platform/linux/art_picture.h"
#include "platform/linux/mpris_bus.h"

namespace corvexa::platform::mpris {

namespace {

using Props = std::map<std::string, sdbus::Variant>;

// Offset added to the count of 100-nanosecond ticks since the Unix epoch to give the tick count
// that filetime_now returns.
constexpr std::int64_t kUnixEpochTicks = 116444736000000000;

// Nanoseconds since the epoch are divided by 100 and the offset is added, so 1,000 ns after the
// epoch gives 10 plus the offset; a clock at or before the epoch gives the offset alone.
std::int64_t filetime_now() {
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                  std::chrono::system_clock::now().time_since_epoch())
                  .count();
    return ns <= 0 ? kUnixEpochTicks : ns / 100 + kUnixEpochTicks;
}

// Returns the value only when the variant holds exactly T. A missing key, a different type and a
// failed extraction all give nullopt, so callers treat a mistyped property as absent.
template <class T>
std::optional<T> value_of(const Props& props, const std::string& key) {
    auto it = props.find(key);
    if (it == props.end()) return std::nullopt;
    try {
        if (it->second.containsValueOfType<T>()) return it->second.get<T>();
    } catch (const sdbus::Error&) {
    }
    return std::nullopt;
}

// Microsecond counts arrive as any integer type, depending on the player.
std::optional<std::int64_t> micros_of(const Props& props, const std::string& key) {
    // Types are tried in order: signed 64-bit, unsigned 64-bit (clamped to the int64 maximum),
    // 32-bit signed and unsigned, then double.
    if (auto v = value_of<std::int64_t>(props, key)) return v;
    if (auto v = value_of<std::uint64_t>(props, key))
        return *v > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())
                   ? std::numeric_limits<std::int64_t>::max()
                   : static_cast<std::int64_t>(*v);
    if (auto v = value_of<std::int32_t>(props, key)) return *v;
    if (auto v = value_of<std::uint32_t>(props, key)) return *v;
    if (auto v = value_of<double>(props, key)) {
        // NaN fails the self-equality test, and magnitudes near 9.2e18 or above would overflow the
        // cast, so both are dropped; any other double is truncated toward zero.
        if (!(*v == *v) || *v >= 9.2e18 || *v <= -9.2e18) return std::nullopt;
        return static_cast<std::int64_t>(*v);
    }
    return std::nullopt;
}

// Converts microseconds to 100-ns ticks by multiplying by 10, saturating at the int64 maximum or
// minimum on overflow; 3,000,000 µs becomes 30,000,000 ticks.
std::optional<std::int64_t> ticks_of(std::optional<std::int64_t> micros) {
    if (!micros) return std::nullopt;
    std::int64_t out;
    if (__builtin_mul_overflow(*micros, std::int64_t{10}, &out))
        return *micros > 0 ? std::numeric_limits<std::int64_t>::max()
                           : std::numeric_limits<std::int64_t>::min();
    return out;
}

// A plain string is returned as is, and a string list is joined with ", ", so {"A","B"} gives "A,
// B". An empty list gives an empty string, not nullopt.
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

// Every call is addressed to name_.owner, the owning connection's unique name; the bus name only
// supplies the app id and error text.
class MprisSession final : public MediaSession {
  public:
    MprisSession(std::shared_ptr<Bus> bus, PlayerName name)
        : bus_(std::move(bus)), name_(std::move(name)) {}

    // The bus name with the MPRIS prefix cut off, so "org.mpris.MediaPlayer2.foo" gives "foo".
    Result<std::string> source_app_id() override {
        return name_.bus_name.substr(std::char_traits<char>::length(kPlayerPrefix));
    }

    // A missing Metadata dictionary is an error, while a missing single field only stays empty.
    // The art URL becomes the thumbnail through art_picture.
    Result<MediaProperties> media_properties() override {
        auto p = props();
        if (!p) return p.take_error();
        auto metadata = value_of<Props>(p->all, "Metadata");
        if (!metadata) return make_error(missing("Metadata"));
        MediaProperties out;
        out.title = text_of(*metadata, "xesam:title");
        out.artist = text_of(*metadata, "xesam:artist");
        out.album = text_of(*metadata, "xesam:album");
        if (auto url = value_of<std::string>(*metadata, "mpris:artUrl"))
            out.thumbnail = art_picture(*url);
        return out;
    }

    Result<PlaybackInfo> playback_info() override {
        auto p = props();
        if (!p) return p.take_error();
        const Props& all = p->all;
        PlaybackInfo info;
        // Any status word other than the three known ones maps to Closed; with no status at all,
        // status stays unset.
        if (auto status = value_of<std::string>(all, "PlaybackStatus")) {
            if (*status == "Playing")
                info.status = static_cast<int>(PlaybackStatus::Playing);
            else if (*status == "Paused")
                info.status = static_cast<int>(PlaybackStatus::Paused);
            else if (*status == "Stopped")
                info.status = static_cast<int>(PlaybackStatus::Stopped);
            else
                info.status = static_cast<int>(PlaybackStatus::Closed);
        }
        auto shuffle = value_of<bool>(all, "Shuffle");
        auto loop = value_of<std::string>(all, "LoopStatus");
        PlaybackControls c;
        // A player that does not report CanControl is taken as controllable. Each Can* flag stays
        // optional when it is not reported, and shuffle and repeat count as enabled just because
        // their properties exist.
        if (value_of<bool>(all, "CanControl").value_or(true)) {
            c.next_enabled = value_of<bool>(all, "CanGoNext");
            c.previous_enabled = value_of<bool>(all, "CanGoPrevious");
            c.pause_enabled = value_of<bool>(all, "CanPause");
            c.play_enabled = value_of<bool>(all, "CanPlay");
            c.position_enabled = value_of<bool>(all, "CanSeek");
            c.shuffle_enabled = shuffle.has_value();
            c.repeat_enabled = loop.has_value();
        } else {
            // A player reporting CanControl false gets all seven control fields set false, in
            // declaration order.
            c = {false, false, false, false, false, false, false};
        }
        info.controls = c;
        info.shuffle_active = shuffle;
        // An unrecognised LoopStatus word leaves repeat_mode unset.
        if (loop) {
            if (*loop == "None")
                info.repeat_mode = static_cast<int>(RepeatMode::None);
            else if (*loop == "Track")
                info.repeat_mode = static_cast<int>(RepeatMode::Track);
            else if (*loop == "Playlist")
                info.repeat_mode = static_cast<int>(RepeatMode::List);
        }
        return info;
    }

    // Everything is in 100-ns ticks: the end comes from the metadata's mpris:length, the position
    // from Position, and last_updated from the snapshot's read time. Start is fixed at 0.
    Result<Timeline> timeline() override {
        auto p = props();
        if (!p) return p.take_error();
        Timeline t;
        t.start = 0;
        if (auto metadata = value_of<Props>(p->all, "Metadata"))
            t.end = ticks_of(micros_of(*metadata, "mpris:length"));
        t.position = ticks_of(micros_of(p->all, "Position"));
        t.last_updated = p->read_at;
        return t;
    }

    Result<bool> skip_next() override { return simple("CanGoNext", "Next"); }
    Result<bool> skip_previous() override { return simple("CanGoPrevious", "Previous"); }

    // PlayPause is sent when either pausing or playing is offered; otherwise the result is false
    // and no call is made.
    Result<bool> toggle_play_pause() override {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(*p) || (!value_of<bool>(p->all, "CanPause").value_or(false) &&
                                  !value_of<bool>(p->all, "CanPlay").value_or(false)))
            return false;
        return call_player("PlayPause", nullptr);
    }

    // SetPosition needs the current track id as an object path. A string id is accepted only when
    // it starts with '/', and with no usable id the seek returns false.
    Result<bool> change_position(std::int64_t position_100ns) override {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(*p) || !value_of<bool>(p->all, "CanSeek").value_or(false)) return false;
        auto metadata = value_of<Props>(p->all, "Metadata");
        std::optional<sdbus::ObjectPath> track;
        if (metadata) {
            if (auto o = value_of<sdbus::ObjectPath>(*metadata, "mpris:trackid"))
                track = *o;
            else if (auto s = value_of<std::string>(*metadata, "mpris:trackid");
                     s && sdbus_valid_path(*s))
                track = sdbus::ObjectPath(*s);
        }
        if (!track) return false;
        // Ticks become microseconds by integer division, which truncates, so 25,000,009 becomes
        // 2,500,000.
        std::int64_t micros = position_100ns / 10;
        return call_player("SetPosition", [&](sdbus::MethodCall& m) { m << *track << micros; });
    }

    Result<bool> change_shuffle(bool active) override {
        auto p = props();
        if (!p) return p.take_error();
        // The check is that Shuffle is reported as a bool, not what its current value is.
        if (!controllable(*p) || !value_of<bool>(p->all, "Shuffle")) return false;
        return set_property("Shuffle", sdbus::Variant(active));
    }

    Result<bool> change_repeat(RepeatMode mode) override {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(*p) || !value_of<std::string>(p->all, "LoopStatus")) return false;
        // Any mode other than Track or List is written as "None".
        const char* word = mode == RepeatMode::Track  ? "Track"
                           : mode == RepeatMode::List ? "Playlist"
                                                      : "None";
        return set_property("LoopStatus", sdbus::Variant(std::string(word)));
    }

    // Registration is held by the Bus under the owner's unique name, not by this session object.
    Result<EventToken> add_event_handler(Event event, std::function<void()> handler) override {
        return bus_->add_player_handler(name_.owner, event, std::move(handler));
    }

    // The event argument is ignored; the token alone identifies the handler.
    Result<void> remove_event_handler(Event, EventToken token) override {
        if (!bus_->remove_player_handler(token))
            return make_error(system_error_detail_text("no such handler"));
        return {};
    }

  private:
    // The GetAll dictionary together with the tick time at which it was read.
    struct Snapshot {
        Props all;
        std::int64_t read_at = 0;
    };

    static std::string system_error_detail_text(const std::string& message);
    static bool sdbus_valid_path(const std::string& s) { return !s.empty() && s[0] == '/'; }
    std::string missing(const char* property) const {
        return system_error_detail_text(name_.bus_name + " has no " + property);
    }

    // The player's properties, read once per session object (a session is had afresh for
    // every snapshot and action).
    Result<Snapshot> props() {
        // Returns a copy, so every getter on one session object sees the same values.
        if (cached_) return *cached_;
        // A player that failed to answer once is not asked again through this object: one
        // slow player costs one time-out per snapshot, not one per field.
        if (failed_) return make_error(*failed_);
        // GetAll for the player interface, sent to the owner through Bus::call and so bounded by
        // its time-out.
        auto reply = bus_->call(name_.owner, kPropertiesInterface, "GetAll",
                                [](sdbus::MethodCall& m) { m << std::string(kPlayerInterface); });
        // Only a failed call is remembered. A reply that fails to decode returns an error but
        // leaves failed_ empty, so the next getter calls again.
        if (!reply) {
            failed_ = reply.error();
            return reply.take_error();
        }
        Snapshot s;
        try {
            *reply >> s.all;
        } catch (const sdbus::Error& e) {
            return make_error(detail_of(e));
        }
        // The read time is taken after the reply, and taken again after a separate Position read
        // so that it matches the age of the position.
        s.read_at = filetime_now();
        // Some players leave the position out of GetAll; it is asked for on its own then.
        if (!s.all.count("Position")) {
            auto pos =
                bus_->call(name_.owner, kPropertiesInterface, "Get", [](sdbus::MethodCall& m) {
                    m << std::string(kPlayerInterface) << std::string("Position");
                });
            // A failed or undecodable Position read is ignored; the timeline then simply has no
            // position.
            if (pos) {
                try {
                    sdbus::Variant v;
                    *pos >> v;
                    s.all["Position"] = v;
                    s.read_at = filetime_now();
                } catch (const sdbus::Error&) {
                }
            }
        }
        cached_ = s;
        return s;
    }

    static bool controllable(const Snapshot& s) {
        return value_of<bool>(s.all, "CanControl").value_or(true);
    }

    // Shared path for actions that take no arguments: false when control or the named capability
    // is missing or false, otherwise the player method is called.
    Result<bool> simple(const char* can, const char* method) {
        auto p = props();
        if (!p) return p.take_error();
        if (!controllable(*p) || !value_of<bool>(p->all, can).value_or(false)) return false;
        return call_player(method, nullptr);
    }

    // True only means the call returned without error. cached_ is not refreshed, so later getters
    // on this object still see the state from before the action.
    Result<bool> call_player(const char* method,
                             const std::function<void(sdbus::MethodCall&)>& args) {
        auto r = bus_->call(name_.owner, kPlayerInterface, method, args);
        if (!r) return r.take_error();
        return true;
    }

    Result<bool> set_property(const char* property, sdbus::Variant value) {
        auto r = bus_->call(name_.owner, kPropertiesInterface, "Set", [&](sdbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string(property) << value;
        });
        if (!r) return r.take_error();
        return true;
    }

    std::shared_ptr<Bus> bus_;
    PlayerName name_;
    std::optional<Snapshot> cached_;
    std::optional<std::string> failed_;
};

std::string MprisSession::system_error_detail_text(const std::string& message) {
    return detail_of(sdbus::Error("org.freedesktop.DBus.Error.InvalidArgs", message));
}

class MprisManager final : public MediaSessionManager,
                           public std::enable_shared_from_this<MprisManager> {
  public:
    MprisManager(std::shared_ptr<Bus> bus, std::vector<PlayerName> players)
        : bus_(std::move(bus)),
          prefetched_(std::move(players)),
          prefetched_at_(std::chrono::steady_clock::now()) {}

    // An empty owner means no player has entered Playing. The result is a null session pointer,
    // and it is also null when the owner is missing from the current listing.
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
        // Each call makes a new session per player, and each session has its own snapshot cache.
        for (auto& p : *players) out.push_back(std::make_shared<MprisSession>(bus_, p));
        return out;
    }

    Result<EventToken> add_current_session_changed(ManagerEventHandler handler) override {
        // The handler holds only a weak pointer, so the Bus's registration does not keep the
        // manager alive; once the manager is gone the handler does nothing.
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
            // Within 200 ms of construction, the list read by request is reused. After that it is
            // dropped for good and every call goes to Bus::list_players.
            if (prefetched_ &&
                std::chrono::steady_clock::now() - prefetched_at_ < std::chrono::milliseconds(200))
                return *prefetched_;
            // The list is reset under mu_, so concurrent callers see either the fresh list or
            // none.
            prefetched_.reset();
        }
        return bus_->list_players();
    }

    std::shared_ptr<Bus> bus_;
    std::mutex mu_;
    std::optional<std::vector<PlayerName>> prefetched_;
    std::chrono::steady_clock::time_point prefetched_at_;
};

class MprisService final : public MediaSessionService {
  public:
    // Returns a Start failure when no bus can be reached and a Wait failure when the players
    // cannot be listed. On success the list is passed to the manager, so the first calls need no
    // second read.
    ManagerRequest request() override {
        auto bus = Bus::get();
        if (!bus) return ManagerRequestFailure{ManagerRequestFailure::Stage::Start, bus.error()};
        auto players = (*bus)->list_players();
        if (!players)
            return ManagerRequestFailure{ManagerRequestFailure::Stage::Wait, players.error()};
        return MediaSessionManagerPtr(std::make_shared<MprisManager>(*bus, std::move(*players)));
    }
};

}  // namespace

// Each call makes a new service; the bus connection is shared through Bus::get.
std::shared_ptr<MediaSessionService> make_mpris_session_service() {
    return std::make_shared<MprisService>();
}

}  // namespace corvexa::platform::mpris
