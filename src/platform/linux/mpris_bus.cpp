/*
 * Keeps the one process-wide session-bus connection behind the MPRIS layer. Bus::get creates it
 * once and replaces its link when the signal loop has ended. Each Link carries a connection for
 * calls, one for signals and an async proxy, with each connection's loop on a detached thread.
 * Signal handlers keep names_by_owner_, the per-owner PlayerState cache (states_) and the current
 * owner up to date under state_mu_. They bump a per-owner version so that answers to slower reads
 * cannot overwrite newer news. Handlers registered by sessions and managers are collected under
 * that lock and run later, one at a time, on the dispatch thread through post().
 */
#include "platform/linux/mpris_bus.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <thread>

#include "platform/error_detail.h"

namespace corvexa::platform::mpris {

namespace {

constexpr const char* kDbusName = "org.freedesktop.DBus";
constexpr const char* kDbusPath = "/org/freedesktop/DBus";

// ":1.42" -> (1, 42); names that do not parse sort last.
std::pair<std::uint64_t, std::uint64_t> serial_of(const std::string& unique) {
    std::uint64_t a = UINT64_MAX, b = UINT64_MAX;
    if (unique.size() > 1 && unique[0] == ':') {
        auto dot = unique.find('.');
        try {
            // With no dot, dot - 1 wraps to a huge length, substr takes the rest of the string,
            // and the second part stays UINT64_MAX.
            a = std::stoull(unique.substr(1, dot - 1));
            if (dot != std::string::npos) b = std::stoull(unique.substr(dot + 1));
        } catch (...) {
        }
    }
    return {a, b};
}

// The prefix must be followed by at least one more character, so the bare prefix is not a player.
bool is_player_name(const std::string& name) {
    return name.rfind(kPlayerPrefix, 0) == 0 &&
           name.size() > std::char_traits<char>::length(kPlayerPrefix);
}

// A function-local static, so the mutex is constructed on first use from whichever thread gets
// there first.
std::mutex& bus_mu() {
    static std::mutex mu;
    return mu;
}

}  // namespace

std::string detail_of(const dbus::Error& e) {
    return system_error_detail(e.getName(), e.getMessage());
}

Result<std::shared_ptr<Bus>> Bus::get() {
    // Never deleted, so no destructor runs at exit while the detached loop and dispatch threads
    // still use the bus.
    static std::shared_ptr<Bus>* bus = new std::shared_ptr<Bus>();  // lives to the end
    // Creation and reconnection run under one global lock, so concurrent callers share one Bus and
    // at most one reconnect runs at a time.
    std::lock_guard lock(bus_mu());
    if (*bus) {
        (*bus)->reconnect_if_gone();
        return *bus;
    }
    std::shared_ptr<Bus> fresh(new Bus());
    // A failed first connect stores nothing, so the next get() tries again from scratch.
    if (auto r = fresh->connect(); !r) return r.take_error();
    *bus = fresh;
    return fresh;
}

Bus::~Bus() = default;

Result<void> Bus::connect() {
    auto link = open_link();
    if (!link) return link.take_error();
    {
        std::lock_guard lock(state_mu_);
        link_ = *link;
    }
    // The loops start before seed_current, whose synchronous calls are answered through the call
    // connection's loop.
    run_loops(*link);
    std::thread([this] { dispatch_loop(); }).detach();
    seed_current();
    return {};
}

Result<std::shared_ptr<Bus::Link>> Bus::open_link() {
    auto link = std::make_shared<Link>();
    try {
        link->calls = dbus::session_bus();
        // Every synchronous call on this connection gives up after kCallTimeout.
        link->calls->setMethodCallTimeout(kCallTimeout);
        link->signals = dbus::session_bus();
        // Owner changes are heard only from the bus daemon, and only for names in the MPRIS
        // namespace.
        dbus::add_match(*link->signals,
                        std::string("type='signal',sender='") + kDbusName +
                            "',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                            "arg0namespace='org.mpris.MediaPlayer2'",
                        [this](dbus::Message& m) { on_name_owner_changed(m); });
        // Property changes are matched by path and interface from any sender; the handler
        // attributes each one by the sender's unique name.
        dbus::add_match(*link->signals,
                        std::string("type='signal',interface='") + kPropertiesInterface +
                            "',member='PropertiesChanged',path='" + kObjectPath + "',arg0='" +
                            kPlayerInterface + "'",
                        [this](dbus::Message& m) { on_properties_changed(m); });
        dbus::add_match(*link->signals,
                        std::string("type='signal',interface='") + kPlayerInterface +
                            "',member='Seeked',path='" + kObjectPath + "'",
                        [this](dbus::Message& m) { on_seeked(m); });
        // The async proxy sits on the call connection, so its replies arrive on that connection's
        // loop.
        link->async = dbus::proxy(*link->calls, kDbusName, kDbusPath);
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    return link;
}

// Calls from other threads are answered through the call connection's own loop. Both loops
// run on threads of ours rather than the library's: when the bus goes away a loop throws,
// which on the library's thread would end the whole program. Here the loop just ends; calls
// then fail at once and the media layer reports no players until the bus is reached again.
void Bus::run_loops(const std::shared_ptr<Link>& link) {
    for (dbus::Connection* c : {link->calls.get(), link->signals.get()}) {
        std::thread([this, link, c] {
            try {
                c->enterEventLoop();
            } catch (...) {
            }
            // Only the end of the signal loop marks the bus as gone; the call loop ending alone
            // changes nothing.
            if (c == link->signals.get()) on_signals_ended(link.get());
        }).detach();
    }
}

// Copying the pointer under the lock keeps that Link alive for the caller even if a reconnect
// swaps it meanwhile.
std::shared_ptr<Bus::Link> Bus::link() {
    std::lock_guard lock(state_mu_);
    return link_;
}

// A bus at the session's address that answers again is a new bus: none of the names, owners
// or states known from the old one hold there (its unique names are handed out anew), so
// everything is read afresh and the handlers hear that the players changed.
void Bus::reconnect_if_gone() {
    {
        std::lock_guard lock(state_mu_);
        // Only a bus whose signal loop has ended is replaced.
        if (!signals_ended_) return;
    }
    auto fresh = open_link();
    if (!fresh) return;  // still gone: calls go on failing at once
    std::shared_ptr<Link> old;
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(state_mu_);
        // The swap and the clearing happen in one locked step, so no reader sees the new link
        // together with the old bus's owners or states.
        old = std::exchange(link_, *fresh);
        signals_ended_ = false;
        players_known_ = false;
        names_by_owner_.clear();
        states_.clear();
        status_by_owner_.clear();
        current_owner_.clear();
        shown_owner_.clear();
        // Every manager handler is collected to be told, because every player and the current
        // owner may have changed.
        for (auto& [t, h] : current_handlers_) calls.push_back(h);
        for (auto& [t, h] : players_handlers_) calls.push_back(h);
    }
    run_loops(*fresh);
    // The old call loop may not have noticed yet; once both have ended the old link goes.
    for (dbus::Connection* c : {old->calls.get(), old->signals.get()}) {
        try {
            // Leaving the old loops lets their threads return; a loop that has already ended may
            // throw, and that is ignored.
            c->leaveEventLoop();
        } catch (...) {
        }
    }
    // Only this reference is dropped; each loop thread holds its own copy until it returns.
    old.reset();
    seed_current();
    // Posted after seed_current, so the handlers see a current owner if the new bus has a playing
    // player.
    post(std::move(calls));
}

// The proxy uses the daemon's own path when calling the daemon and the MPRIS object path for
// anyone else. Any throw while building or sending becomes an error result.
Result<dbus::MethodReply> Bus::call(const std::string& destination, const std::string& interface,
                                    const std::string& method,
                                    const std::function<void(dbus::MethodCall&)>& arguments) {
    auto l = link();
    try {
        auto proxy =
            dbus::proxy(*l->calls, destination, destination == kDbusName ? kDbusPath : kObjectPath);
        auto msg = dbus::method_call(*proxy, interface, method);
        if (arguments) arguments(msg);
        return proxy->callMethod(msg, static_cast<std::uint64_t>(kCallTimeout.count()));
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
}

// Two rounds of calls: ListNames, then GetNameOwner for each player name. A name whose owner call
// fails or does not decode is skipped. For example, :1.42 owning names b and a yields one entry
// under a, and the entries are ordered by the owners' serials.
Result<std::vector<PlayerName>> Bus::read_players() {
    auto listed = call(kDbusName, "org.freedesktop.DBus", "ListNames", nullptr);
    if (!listed) return listed.take_error();
    std::vector<std::string> names;
    try {
        *listed >> names;
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    std::map<std::string, std::string> by_owner;  // owner -> smallest bus name
    for (const auto& name : names) {
        if (!is_player_name(name)) continue;
        auto owner = call(kDbusName, "org.freedesktop.DBus", "GetNameOwner",
                          [&](dbus::MethodCall& m) { m << name; });
        if (!owner) continue;  // gone meanwhile
        std::string unique;
        try {
            *owner >> unique;
        } catch (const dbus::Error&) {
            continue;
        }
        auto [it, inserted] = by_owner.emplace(unique, name);
        // Keeps the lexically smallest name per owner, whatever order the bus listed them in.
        if (!inserted && name < it->second) it->second = name;
    }
    std::vector<PlayerName> out;
    for (auto& [owner, name] : by_owner) out.push_back({name, owner});
    std::sort(out.begin(), out.end(), [](const PlayerName& a, const PlayerName& b) {
        return serial_of(a.owner) < serial_of(b.owner);
    });
    return out;
}

// Without its signals the kept lists and states would stay as they were when the bus went:
// from then on every reading asks the bus itself, which fails at once while it is gone.
void Bus::on_signals_ended(const Link* link) {
    std::lock_guard lock(state_mu_);
    if (link != link_.get()) return;  // one replaced already
    signals_ended_ = true;
    players_known_ = false;
    names_by_owner_.clear();
    states_.clear();
}

// While the signals are gone, the bus is asked every time. Otherwise the list is read once, then
// followed through the signals and served from names_by_owner_.
Result<std::vector<PlayerName>> Bus::list_players() {
    bool ended;
    {
        std::lock_guard lock(state_mu_);
        ended = signals_ended_;
    }
    if (ended) return read_players();
    {
        std::lock_guard lock(state_mu_);
        if (players_known_) return known_players();
        // seeding_ makes on_name_owner_changed note every name announced while the read runs.
        seeding_ = true;
        changed_while_seeding_.clear();
    }
    // Read outside the lock, because each call may take up to the time-out.
    auto live = read_players();
    std::lock_guard lock(state_mu_);
    seeding_ = false;
    // A failed read leaves players_known_ false, so the next call reads again.
    if (!live) return live;
    // A name the bus announced meanwhile is known better from that announcement.
    for (const auto& p : *live)
        if (!changed_while_seeding_.count(p.bus_name)) names_by_owner_[p.owner].insert(p.bus_name);
    players_known_ = true;
    return known_players();
}

// Both callers hold state_mu_. The first name of each std::set is its smallest, which matches the
// choice read_players makes.
std::vector<PlayerName> Bus::known_players() {
    std::vector<PlayerName> out;
    for (const auto& [owner, names] : names_by_owner_)
        if (!names.empty()) out.push_back({*names.begin(), owner});
    std::sort(out.begin(), out.end(), [](const PlayerName& a, const PlayerName& b) {
        return serial_of(a.owner) < serial_of(b.owner);
    });
    return out;
}

// Returns the cached state, or reads one with GetAll. The version noted before the read is
// compared after it: if a signal or forget_state bumped it meanwhile, the fresh copy goes to this
// caller but is not stored, since news arrived after the question.
Result<std::shared_ptr<const PlayerState>> Bus::player_state(const std::string& owner) {
    std::uint64_t version;
    {
        std::lock_guard lock(state_mu_);
        // While the bus is gone nothing cached holds, so every call asks the player directly.
        if (signals_ended_) states_.clear();
        // operator[] creates the entry before the read, so signals arriving during the read find
        // it and bump its version.
        Cached& c = states_[owner];
        if (c.state && !signals_ended_) return c.state;
        version = c.version;
    }
    auto state = std::make_shared<PlayerState>();
    auto reply = call(owner, kPropertiesInterface, "GetAll",
                      [](dbus::MethodCall& m) { m << std::string(kPlayerInterface); });
    if (!reply) return reply.take_error();
    Props all;
    try {
        *reply >> all;
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    // Applied as of the reply's arrival, so a listed position is taken as of now.
    state->apply(all, std::chrono::steady_clock::now());
    // Some players leave the position out of GetAll; it is asked for on its own then.
    if (!state->position_us) {
        auto pos = call(owner, kPropertiesInterface, "Get", [](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string("Position");
        });
        if (pos) {
            try {
                // Get answers with a bare variant; putting it under "Position" lets apply take it
                // like a listing.
                Props one;
                *pos >> one["Position"];
                state->apply(one, std::chrono::steady_clock::now());
            } catch (const dbus::Error&) {
            }
        }
    }
    std::lock_guard lock(state_mu_);
    auto it = states_.find(owner);
    // The copy is not kept if the entry was erased because the player left, or if its version
    // moved on.
    if (it != states_.end() && it->second.version == version) it->second.state = state;
    return std::shared_ptr<const PlayerState>(state);
}

// Re-reads only when the shown player changes; asking again for the same player costs nothing.
void Bus::show(const std::string& owner) {
    {
        std::lock_guard lock(state_mu_);
        if (shown_owner_ == owner) return;
        shown_owner_ = owner;
    }
    read_properties(owner);
}

// Refreshes the shown player's properties in the background. Returns false when no player has been
// shown since the last reconnect or since the shown one left.
bool Bus::read_ahead() {
    std::string owner;
    {
        std::lock_guard lock(state_mu_);
        owner = shown_owner_;
    }
    if (owner.empty()) return false;
    read_properties(owner);
    return true;
}

// One read at a time per player: one that never answers costs one pending call until the
// time-out, and nobody waits for it.
void Bus::read_position(const std::string& owner) {
    const auto asked = std::chrono::steady_clock::now();
    std::shared_ptr<Link> l;
    {
        std::lock_guard lock(state_mu_);
        if (signals_ended_) return;
        auto it = states_.find(owner);
        // Skipped when nothing is cached, since the next player_state reads everything anyway, or
        // when a read of this player is already pending.
        if (it == states_.end() || !it->second.state || it->second.position_asked) return;
        it->second.position_asked = true;
        l = link_;
    }
    try {
        auto msg = dbus::method_call(*dbus::proxy(*l->calls, owner, kObjectPath),
                                     kPropertiesInterface, "Get");
        msg << std::string(kPlayerInterface) << std::string("Position");
        dbus::call_async(
            *l->async, msg,
            [this, link = l.get(), owner, asked](dbus::MethodReply& reply,
                                                 const dbus::Error* error) {
                on_position_read(link, owner, asked, reply, error);
            },
            kCallTimeout);
    } catch (const dbus::Error&) {
        // A send that throws clears the pending flag again, but only while the same link is still
        // current.
        std::lock_guard lock(state_mu_);
        if (link_ != l) return;
        if (auto it = states_.find(owner); it != states_.end()) it->second.position_asked = false;
    }
}

void Bus::on_position_read(const Link* link, const std::string& owner,
                           std::chrono::steady_clock::time_point asked, dbus::MethodReply& reply,
                           const dbus::Error* error) {
    std::optional<std::int64_t> position;
    if (!error) {
        try {
            dbus::Variant v;
            reply >> v;
            position = micros_of(v);
        } catch (const dbus::Error&) {
        }
    }
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard lock(state_mu_);
    // An answer from a bus that was replaced meanwhile is about another connection, whatever
    // its name.
    if (link != link_.get()) return;
    // A failed or undecodable reply leaves position empty; the pending flag is still cleared
    // below, so a later read can be sent.
    auto it = states_.find(owner);
    if (it == states_.end()) return;  // the player is gone
    it->second.position_asked = false;
    const auto& known = it->second.state;
    // A copy read afresh, or a position signalled or moved since the question was sent, is
    // newer than this answer.
    if (!position || !known || known->position_at > asked) return;
    // The stored state is copied and replaced, never changed in place, so sessions holding the old
    // pointer keep a consistent snapshot.
    auto next = std::make_shared<PlayerState>(*known);
    next->position_us = position;
    next->position_at = now;
    next->position_stale = false;
    it->second.state = std::move(next);
}

// The same one-at-a-time rule as the position's, which it shares.
void Bus::read_properties(const std::string& owner) {
    const auto asked = std::chrono::steady_clock::now();
    std::shared_ptr<Link> l;
    std::uint64_t version;
    {
        std::lock_guard lock(state_mu_);
        if (signals_ended_) return;
        auto it = states_.find(owner);
        if (it == states_.end() || !it->second.state || it->second.position_asked) return;
        it->second.position_asked = true;
        // The version marks the state the question was asked about; any later signal or
        // forget_state bumps it.
        version = it->second.version;
        l = link_;
    }
    try {
        auto msg = dbus::method_call(*dbus::proxy(*l->calls, owner, kObjectPath),
                                     kPropertiesInterface, "GetAll");
        msg << std::string(kPlayerInterface);
        dbus::call_async(
            *l->async, msg,
            [this, link = l.get(), owner, asked, version](dbus::MethodReply& reply,
                                                          const dbus::Error* error) {
                on_properties_read(link, owner, asked, version, reply, error);
            },
            kCallTimeout);
    } catch (const dbus::Error&) {
        std::lock_guard lock(state_mu_);
        if (link_ != l) return;
        if (auto it = states_.find(owner); it != states_.end()) it->second.position_asked = false;
    }
}

void Bus::on_properties_read(const Link* link, const std::string& owner,
                             std::chrono::steady_clock::time_point asked, std::uint64_t version,
                             dbus::MethodReply& reply, const dbus::Error* error) {
    Props all;
    bool read = false;
    if (!error) {
        try {
            reply >> all;
            read = true;
        } catch (const dbus::Error&) {
        }
    }
    std::optional<dbus::Variant> position;
    // The position is pulled out and judged by time, while the rest of the answer is judged by
    // version.
    if (auto at = all.find("Position"); at != all.end()) {
        position = std::move(at->second);
        all.erase(at);
    }
    const auto now = std::chrono::steady_clock::now();
    {
        std::lock_guard lock(state_mu_);
        if (link != link_.get()) return;  // about a connection of a bus replaced meanwhile
        auto it = states_.find(owner);
        if (it == states_.end()) return;  // the player is gone
        it->second.position_asked = false;
        const auto& known = it->second.state;
        if (!read || !known) return;  // failed, or read afresh since
        auto next = std::make_shared<PlayerState>(*known);
        // A change heard of since the question was sent (or an action of ours) is newer than
        // this answer; so is a position signalled or moved since.
        if (it->second.version == version) next->apply(all, now);
        // For example, a Seeked signal after the question sets position_at later than asked, so
        // this answer's position is ignored.
        if (position && known->position_at <= asked) {
            if (auto at = micros_of(*position)) {
                next->position_us = at;
                next->position_at = now;
                next->position_stale = false;
            }
        }
        it->second.state = std::move(next);
    }
    // A player that leaves the position out of its listing is asked for it on its own.
    if (!position) read_position(owner);
}

// Bumping the version makes answers to earlier questions ignored, and the next player_state reads
// afresh.
void Bus::forget_state(const std::string& owner) {
    std::lock_guard lock(state_mu_);
    if (auto it = states_.find(owner); it != states_.end()) {
        ++it->second.version;
        it->second.state.reset();
    }
}

// Asks each listed player for its PlaybackStatus with synchronous calls, outside the lock. The
// players come in owner-serial order, so the last one that is Playing becomes current. It does so
// only if no signal chose a current owner meanwhile.
void Bus::seed_current() {
    auto players = list_players();
    if (!players) return;
    std::string last_playing;
    std::map<std::string, std::string> statuses;
    for (const auto& p : *players) {
        auto reply = call(p.owner, kPropertiesInterface, "Get", [&](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string("PlaybackStatus");
        });
        if (!reply) continue;
        try {
            dbus::Variant v;
            *reply >> v;
            auto status = v.get<std::string>();
            statuses[p.owner] = status;
            if (status == "Playing") last_playing = p.owner;  // the newest connection wins
        } catch (const dbus::Error&) {
        }
    }
    std::lock_guard lock(state_mu_);
    // emplace keeps any status a signal recorded while the calls ran.
    for (auto& [o, s] : statuses) status_by_owner_.emplace(o, s);
    if (current_owner_.empty()) current_owner_ = last_playing;
}

std::string Bus::current_owner() {
    std::lock_guard lock(state_mu_);
    return current_owner_;
}

EventToken Bus::add_current_changed(std::function<void()> handler) {
    std::lock_guard lock(state_mu_);
    // One counter, pre-incremented and shared by all three handler maps, so tokens start at 1 and
    // are unique across the maps.
    current_handlers_[++next_token_] = std::move(handler);
    return next_token_;
}

EventToken Bus::add_players_changed(std::function<void()> handler) {
    std::lock_guard lock(state_mu_);
    players_handlers_[++next_token_] = std::move(handler);
    return next_token_;
}

EventToken Bus::add_player_handler(const std::string& owner, MediaSession::Event event,
                                   std::function<void()> handler) {
    std::lock_guard lock(state_mu_);
    player_handlers_[++next_token_] = {owner, event, std::move(handler)};
    return next_token_;
}

bool Bus::remove_player_handler(EventToken token) {
    std::lock_guard lock(state_mu_);
    return player_handlers_.erase(token) > 0;
}

void Bus::on_name_owner_changed(dbus::Message& msg) {
    std::string name, old_owner, new_owner;
    try {
        msg >> name >> old_owner >> new_owner;
    } catch (const dbus::Error&) {
        return;
    }
    if (!is_player_name(name)) return;
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(state_mu_);
        // Noted even when the list would not change, so the running read never overrides an
        // announced name.
        if (seeding_) changed_while_seeding_.insert(name);
        if (!old_owner.empty()) {
            if (auto it = names_by_owner_.find(old_owner); it != names_by_owner_.end()) {
                it->second.erase(name);
                // A connection that still owns another player name keeps its cached state; only
                // when its last name goes are its state and shown mark dropped.
                if (it->second.empty()) {
                    names_by_owner_.erase(it);
                    states_.erase(old_owner);
                    if (shown_owner_ == old_owner) shown_owner_.clear();
                }
            }
        }
        if (!new_owner.empty()) names_by_owner_[new_owner].insert(name);
        // Losing any name clears the old owner's status. If that owner was current, nothing
        // becomes current: another playing player is not picked in its place.
        if (!old_owner.empty()) {
            status_by_owner_.erase(old_owner);
            if (current_owner_ == old_owner) {
                current_owner_.clear();
                for (auto& [t, h] : current_handlers_) calls.push_back(h);
            }
        }
        // Every player-name change notifies the players handlers, including a name moving between
        // two owners.
        for (auto& [t, h] : players_handlers_) calls.push_back(h);
    }
    // Posted after the lock is released, so a handler may call back into the bus.
    post(std::move(calls));
}

void Bus::on_properties_changed(dbus::Message& msg) {
    std::string interface;
    std::map<std::string, dbus::Variant> changed;
    std::vector<std::string> invalidated;
    try {
        msg >> interface >> changed >> invalidated;
    } catch (const dbus::Error&) {
        return;
    }
    if (interface != kPlayerInterface) return;
    const std::string sender = msg.getSender();
    auto touched = [&](const char* key) {
        return changed.count(key) > 0 ||
               std::find(invalidated.begin(), invalidated.end(), key) != invalidated.end();
    };

    // Metadata counts for properties and timeline, the playback flags for playback, and position,
    // rate and status for timeline. For example, a change to Rate alone notifies both PlaybackInfo
    // and Timeline handlers.
    bool properties = touched("Metadata");
    bool playback = false;
    for (const char* key : {"PlaybackStatus", "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause",
                            "CanSeek", "CanControl", "Shuffle", "LoopStatus", "Rate"})
        playback = playback || touched(key);
    bool timeline =
        properties || touched("Position") || touched("Rate") || touched("PlaybackStatus");

    std::vector<std::function<void()>> calls;
    bool reread = false;
    {
        std::lock_guard lock(state_mu_);
        if (auto it = states_.find(sender); it != states_.end()) {
            ++it->second.version;
            // Invalidated properties carry no values, so the whole copy is dropped rather than
            // patched.
            if (!invalidated.empty()) {
                it->second.state.reset();  // read again when next asked
            } else if (it->second.state) {
                auto next = std::make_shared<PlayerState>(*it->second.state);
                // Moved without saying where to (another track, status or rate): where it
                // would be now stands in until the player says where it is.
                reread = next->apply(changed, std::chrono::steady_clock::now());
                it->second.state = std::move(next);
            }
        }
        // Status is tracked per owner even for players whose state is not cached, since choosing
        // the current owner depends only on it.
        if (auto it = changed.find("PlaybackStatus"); it != changed.end()) {
            std::string status;
            try {
                // A status that does not decode counts as an empty string, which is never Playing.
                status = it->second.get<std::string>();
            } catch (const dbus::Error&) {
            }
            std::string& previous = status_by_owner_[sender];
            // Only a change into Playing from something else makes a player current; a repeated
            // Playing report changes nothing.
            if (status == "Playing" && previous != "Playing" && current_owner_ != sender) {
                current_owner_ = sender;
                for (auto& [t, h] : current_handlers_) calls.push_back(h);
            }
            previous = status;
        }
        for (auto& [t, h] : player_handlers_) {
            if (h.owner != sender) continue;
            if ((h.event == MediaSession::Event::MediaProperties && properties) ||
                (h.event == MediaSession::Event::PlaybackInfo && playback) ||
                (h.event == MediaSession::Event::Timeline && timeline))
                calls.push_back(h.handler);
        }
    }
    // Sent after the lock is released, because read_position takes it itself.
    if (reread) read_position(sender);
    post(std::move(calls));
}

// A decoded position replaces the cached one as of now; an undecodable one drops the copy, so the
// next reading fetches all properties.
void Bus::on_seeked(dbus::Message& msg) {
    const std::string sender = msg.getSender();
    std::optional<std::int64_t> position;
    try {
        std::int64_t at = 0;
        msg >> at;
        position = at;
    } catch (const dbus::Error&) {
    }
    std::vector<std::function<void()>> calls;
    {
        std::lock_guard lock(state_mu_);
        if (auto it = states_.find(sender); it != states_.end()) {
            ++it->second.version;
            if (it->second.state && position) {
                auto next = std::make_shared<PlayerState>(*it->second.state);
                next->position_us = position;
                next->position_at = std::chrono::steady_clock::now();
                next->position_stale = false;
                it->second.state = std::move(next);
            } else {
                it->second.state.reset();
            }
        }
        // Only Timeline handlers for that sender hear a seek.
        for (auto& [t, h] : player_handlers_)
            if (h.owner == sender && h.event == MediaSession::Event::Timeline)
                calls.push_back(h.handler);
    }
    post(std::move(calls));
}

// Queues handlers for the dispatch thread; an empty batch wakes nothing.
void Bus::post(std::vector<std::function<void()>> calls) {
    if (calls.empty()) return;
    {
        std::lock_guard lock(queue_mu_);
        for (auto& c : calls) queue_.push_back(std::move(c));
    }
    // One waiter to wake: the single dispatch loop.
    queue_cv_.notify_one();
}

// Takes the whole queue at once and runs it without holding the queue lock, so posting never waits
// on a handler. Handlers run one at a time, in posting order.
void Bus::dispatch_loop() {
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::unique_lock lock(queue_mu_);
            queue_cv_.wait(lock, [&] { return !queue_.empty(); });
            batch.swap(queue_);
        }
        for (auto& call : batch) {
            try {
                call();
            } catch (...) {
                // A handler's failure must not end the dispatching of everyone else's.
            }
        }
    }
}

}  // namespace corvexa::platform::mpris
