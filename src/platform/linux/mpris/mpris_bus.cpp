#include "platform/linux/mpris/mpris_bus.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/mpris/mpris_copies.h"
#include "platform/linux/mpris/mpris_current.h"
#include "platform/linux/mpris/mpris_handlers.h"
#include "platform/linux/mpris/mpris_link.h"
#include "platform/linux/mpris/mpris_players.h"

namespace corvexa::platform::mpris {

namespace {

std::mutex& bus_mu() {
    static std::mutex mu;
    return mu;
}

}  // namespace

// One lock guards the link and all that is kept from its signals, so that a signal changes
// the list, the copies and the current player and picks the handlers to tell in one step, and
// an answer from a replaced link lands nowhere. Calls on the bus are made outside it.
struct Bus::Private {
    Result<void> connect();
    void reconnect_if_gone();
    Link::Signals signal_handlers();
    void run(const std::shared_ptr<Link>& link);
    Result<dbus::MethodReply> call(const std::string& destination, const std::string& interface,
                                   const std::string& method,
                                   const std::function<void(dbus::MethodCall&)>& arguments);
    Caller caller();
    Result<std::vector<PlayerName>> list_players();
    Result<std::shared_ptr<const PlayerState>> player_state(const std::string& owner);
    void seed_current();
    void read_properties(const std::string& owner);
    void read_position(const std::string& owner);
    void read_status(const std::string& owner);
    void heard_status(const std::string& owner, const std::string& status, Handlers::Calls& calls);
    void heard_status_in(const std::string& owner, const Props& props, Handlers::Calls& calls);
    void on_name_owner_changed(dbus::Message& msg);
    void player_gone(const std::string& owner, Handlers::Calls& calls);
    void on_properties_changed(dbus::Message& msg);
    void on_seeked(dbus::Message& msg);
    void on_signals_ended(const Link* link);

    std::mutex mu;
    std::shared_ptr<Link> link;
    bool signals_ended = false;  // the bus went away: nothing kept from its signals holds
    PlayerList player_list;
    PlayerCopies copies;
    CurrentPlayer current;
    Handlers handlers;  // its queue has a lock of its own
};

Result<std::shared_ptr<Bus>> Bus::get() {
    static std::shared_ptr<Bus>* bus = new std::shared_ptr<Bus>();  // lives to the end
    std::lock_guard lock(bus_mu());
    if (*bus) {
        (*bus)->d_->reconnect_if_gone();
        return *bus;
    }
    std::shared_ptr<Bus> fresh(new Bus());
    if (auto r = fresh->d_->connect(); !r) return r.take_error();
    *bus = fresh;
    return fresh;
}

Bus::Bus() : d_(std::make_unique<Private>()) {}

Bus::~Bus() = default;

Result<dbus::MethodReply> Bus::call(const std::string& destination, const std::string& interface,
                                    const std::string& method,
                                    const std::function<void(dbus::MethodCall&)>& arguments) {
    return d_->call(destination, interface, method, arguments);
}

Result<std::vector<PlayerName>> Bus::list_players() {
    return d_->list_players();
}

Result<std::shared_ptr<const PlayerState>> Bus::player_state(const std::string& owner) {
    return d_->player_state(owner);
}

void Bus::forget_state(const std::string& owner) {
    std::lock_guard lock(d_->mu);
    d_->copies.forget(owner);
}

void Bus::show(const std::string& owner) {
    {
        std::lock_guard lock(d_->mu);
        if (!d_->copies.show(owner)) return;
    }
    d_->read_properties(owner);
}

bool Bus::read_ahead(ReadAhead what) {
    std::string owner;
    std::vector<std::string> others;
    {
        std::lock_guard lock(d_->mu);
        owner = d_->copies.shown();
        // Only a list already known: reading it would wait.
        if (!d_->signals_ended && d_->player_list.known())
            for (auto& p : d_->player_list.players())
                if (p.owner != owner) others.push_back(std::move(p.owner));
    }
    if (!owner.empty()) d_->read_properties(owner);
    if (what == ReadAhead::ShownAndStatuses)
        for (const auto& other : others) d_->read_status(other);
    return !owner.empty() || !others.empty();
}

std::string Bus::current_owner() {
    std::lock_guard lock(d_->mu);
    return d_->current.owner();
}

EventToken Bus::add_current_changed(std::function<void()> handler) {
    std::lock_guard lock(d_->mu);
    return d_->handlers.add_current_changed(std::move(handler));
}

EventToken Bus::add_players_changed(std::function<void()> handler) {
    std::lock_guard lock(d_->mu);
    return d_->handlers.add_players_changed(std::move(handler));
}

EventToken Bus::add_player_handler(const std::string& owner, MediaSession::Event event,
                                   std::function<void()> handler) {
    std::lock_guard lock(d_->mu);
    return d_->handlers.add_player(owner, event, std::move(handler));
}

bool Bus::remove_player_handler(EventToken token) {
    std::lock_guard lock(d_->mu);
    return d_->handlers.remove_player(token);
}

Result<void> Bus::Private::connect() {
    auto opened = Link::open(signal_handlers());
    if (!opened) return opened.take_error();
    {
        std::lock_guard lock(mu);
        link = *opened;
    }
    run(*opened);
    handlers.start();
    seed_current();
    return {};
}

Link::Signals Bus::Private::signal_handlers() {
    return {[this](dbus::Message& m) { on_name_owner_changed(m); },
            [this](dbus::Message& m) { on_properties_changed(m); },
            [this](dbus::Message& m) { on_seeked(m); }};
}

void Bus::Private::run(const std::shared_ptr<Link>& l) {
    l->run([this, ended = l.get()] { on_signals_ended(ended); });
}

// A bus at the session's address that answers again is a new bus: none of the names, owners
// or states known from the old one hold there (its unique names are handed out anew), so
// everything is read afresh and the handlers hear that the players changed.
void Bus::Private::reconnect_if_gone() {
    {
        std::lock_guard lock(mu);
        if (!signals_ended) return;
    }
    auto fresh = Link::open(signal_handlers());
    if (!fresh) return;  // still gone: calls go on failing at once
    std::shared_ptr<Link> old;
    Handlers::Calls calls;
    {
        std::lock_guard lock(mu);
        old = std::exchange(link, *fresh);
        signals_ended = false;
        player_list.forget();
        copies.reset();
        current.forget();
        handlers.current_changed(calls);
        handlers.players_changed(calls);
    }
    run(*fresh);
    // The old call loop may not have noticed yet; once both have ended the old link goes.
    old->leave();
    old.reset();
    seed_current();
    handlers.post(std::move(calls));
}

// Without its signals the kept lists and states would stay as they were when the bus went:
// from then on every reading asks the bus itself, which fails at once while it is gone.
void Bus::Private::on_signals_ended(const Link* ended) {
    std::lock_guard lock(mu);
    if (ended != link.get()) return;  // one replaced already
    signals_ended = true;
    player_list.forget();
    copies.forget_all();
}

Result<dbus::MethodReply> Bus::Private::call(
    const std::string& destination, const std::string& interface, const std::string& method,
    const std::function<void(dbus::MethodCall&)>& arguments) {
    std::shared_ptr<Link> l;
    {
        std::lock_guard lock(mu);
        l = link;
    }
    return l->call(destination, interface, method, arguments);
}

// Each call takes the link current then.
Caller Bus::Private::caller() {
    return
        [this](const std::string& destination, const std::string& interface,
               const std::string& method, const std::function<void(dbus::MethodCall&)>& arguments) {
            return call(destination, interface, method, arguments);
        };
}

Result<std::vector<PlayerName>> Bus::Private::list_players() {
    bool ended;
    {
        std::lock_guard lock(mu);
        ended = signals_ended;
    }
    if (ended) {
        auto read = read_players(caller());
        if (!read) return read;
        return one_per_owner(*read);
    }
    PlayerList::Reading reading;
    {
        std::lock_guard lock(mu);
        if (player_list.known()) return player_list.players();
        reading = player_list.begin_reading();
    }
    auto live = read_players(caller());
    Handlers::Calls calls;
    std::optional<std::vector<PlayerName>> players;
    {
        std::lock_guard lock(mu);
        // One that let go of a name meanwhile is known to be gone only now: the reading may
        // have brought another name of it.
        for (const auto& owner : player_list.end_reading(reading, live)) player_gone(owner, calls);
        if (live) players = player_list.players();
    }
    handlers.post(std::move(calls));
    if (!players) return live;
    return std::move(*players);
}

Result<std::shared_ptr<const PlayerState>> Bus::Private::player_state(const std::string& owner) {
    std::uint64_t version;
    {
        std::lock_guard lock(mu);
        if (signals_ended) copies.forget_all();
        if (auto kept = copies.find(owner, version)) return kept;
    }
    auto state = read_state(caller(), owner);
    if (!state) return state.take_error();
    std::shared_ptr<const PlayerState> read = std::move(*state);
    std::lock_guard lock(mu);
    copies.keep(owner, version, read);
    return read;
}

void Bus::Private::seed_current() {
    auto players = list_players();
    if (!players) return;
    const StatusReading read = read_statuses(caller(), *players);
    std::lock_guard lock(mu);
    current.seed(read);
}

void Bus::Private::read_properties(const std::string& owner) {
    const auto asked = std::chrono::steady_clock::now();
    std::shared_ptr<Link> l;
    std::uint64_t version;
    {
        std::lock_guard lock(mu);
        if (signals_ended) return;
        auto started = copies.begin_read(owner);
        if (!started) return;
        version = *started;
        l = link;
    }
    const bool sent = l->call_player_async(
        owner, kPropertiesInterface, "GetAll",
        [](dbus::MethodCall& m) { m << std::string(kPlayerInterface); },
        [this, from = l.get(), owner, asked, version](dbus::MethodReply& reply,
                                                      const dbus::Error* error) {
            const PropertiesAnswer answer = properties_answer(reply, error);
            const auto now = std::chrono::steady_clock::now();
            bool position_missing;
            Handlers::Calls calls;
            {
                std::lock_guard lock(mu);
                if (from != link.get()) return;  // about a connection of a bus replaced meanwhile
                const bool current_answer = answer.read && !copies.changed_since(owner, version);
                position_missing = copies.take_properties(owner, asked, version, answer, now);
                if (current_answer) heard_status_in(owner, answer.all, calls);
            }
            // A player that leaves the position out of its listing is asked for it on its own.
            if (position_missing) read_position(owner);
            handlers.post(std::move(calls));
        });
    if (!sent) {
        std::lock_guard lock(mu);
        if (link == l) copies.read_not_sent(owner);
    }
}

// The same one-at-a-time rule as the properties', which it shares.
void Bus::Private::read_position(const std::string& owner) {
    const auto asked = std::chrono::steady_clock::now();
    std::shared_ptr<Link> l;
    {
        std::lock_guard lock(mu);
        if (signals_ended) return;
        if (!copies.begin_read(owner)) return;
        l = link;
    }
    const bool sent = l->call_player_async(
        owner, kPropertiesInterface, "Get",
        [](dbus::MethodCall& m) { m << std::string(kPlayerInterface) << std::string("Position"); },
        [this, from = l.get(), owner, asked](dbus::MethodReply& reply, const dbus::Error* error) {
            const auto position = position_answer(reply, error);
            const auto now = std::chrono::steady_clock::now();
            std::lock_guard lock(mu);
            // An answer from a bus that was replaced meanwhile is about another connection,
            // whatever its name.
            if (from != link.get()) return;
            copies.take_position(owner, asked, position, now);
        });
    if (!sent) {
        std::lock_guard lock(mu);
        if (link == l) copies.read_not_sent(owner);
    }
}

// The same one-at-a-time rule as the properties' has a flag of its own, so that a read of the
// position after a signal never holds this one up, nor this one it.
void Bus::Private::read_status(const std::string& owner) {
    std::shared_ptr<Link> l;
    std::uint64_t version;
    {
        std::lock_guard lock(mu);
        if (signals_ended) return;
        auto started = copies.begin_status_read(owner);
        if (!started) return;
        version = *started;
        l = link;
    }
    const bool sent = l->call_player_async(
        owner, kPropertiesInterface, "Get",
        [](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string("PlaybackStatus");
        },
        [this, from = l.get(), owner, version](dbus::MethodReply& reply, const dbus::Error* error) {
            const auto status = status_answer(reply, error);
            const auto now = std::chrono::steady_clock::now();
            Handlers::Calls calls;
            {
                std::lock_guard lock(mu);
                if (from != link.get()) return;  // about a connection of a bus replaced meanwhile
                if (copies.take_status(owner, version, status, now))
                    heard_status(owner, *status, calls);
            }
            handlers.post(std::move(calls));
        });
    if (!sent) {
        std::lock_guard lock(mu);
        if (link == l) copies.status_read_not_sent(owner);
    }
}

// A status read counts for the current player as the player's own report of it would: one
// that has entered "Playing" since it was last heard of becomes current. Lock held.
void Bus::Private::heard_status(const std::string& owner, const std::string& status,
                                Handlers::Calls& calls) {
    if (current.on_status(owner, status)) handlers.current_changed(calls);
}

// The status among properties a player reported, where they hold one. Lock held.
void Bus::Private::heard_status_in(const std::string& owner, const Props& props,
                                   Handlers::Calls& calls) {
    if (auto it = props.find("PlaybackStatus"); it != props.end())
        heard_status(owner, status_of(it->second).value_or(""), calls);
}

void Bus::Private::on_name_owner_changed(dbus::Message& msg) {
    std::string name, old_owner, new_owner;
    try {
        msg >> name >> old_owner >> new_owner;
    } catch (const dbus::Error&) {
        return;
    }
    if (!is_player_name(name)) return;
    Handlers::Calls calls;
    {
        std::lock_guard lock(mu);
        // A connection may own several player names: it leaves with its last one, not before.
        if (player_list.on_owner_changed(name, old_owner, new_owner)) player_gone(old_owner, calls);
        handlers.players_changed(calls);
    }
    handlers.post(std::move(calls));
}

// Nothing heard of the player holds any more. Lock held.
void Bus::Private::player_gone(const std::string& owner, Handlers::Calls& calls) {
    copies.on_gone(owner);
    if (current.on_owner_left(owner)) handlers.current_changed(calls);
}

void Bus::Private::on_properties_changed(dbus::Message& msg) {
    std::string interface;
    Props changed;
    std::vector<std::string> invalidated;
    try {
        msg >> interface >> changed >> invalidated;
    } catch (const dbus::Error&) {
        return;
    }
    if (interface != kPlayerInterface) return;
    const std::string sender = msg.getSender();
    const PlayerEvents events = events_of(changed, invalidated);
    Handlers::Calls calls;
    bool reread;
    {
        std::lock_guard lock(mu);
        reread = copies.on_changed(sender, changed, !invalidated.empty());
        heard_status_in(sender, changed, calls);
        handlers.player(sender, events, calls);
    }
    if (reread) read_position(sender);
    handlers.post(std::move(calls));
}

void Bus::Private::on_seeked(dbus::Message& msg) {
    const std::string sender = msg.getSender();
    std::optional<std::int64_t> position;
    try {
        std::int64_t at = 0;
        msg >> at;
        position = at;
    } catch (const dbus::Error&) {
    }
    Handlers::Calls calls;
    {
        std::lock_guard lock(mu);
        copies.on_seeked(sender, position);
        handlers.player(sender, PlayerEvents{.timeline = true}, calls);
    }
    handlers.post(std::move(calls));
}

}  // namespace corvexa::platform::mpris
