/*
 * Keeps each player's state as snapshots that are replaced, never edited, and decodes the answers
 * of reads sent without waiting. Every entry counts the changes heard of. A read notes that count
 * when it starts, and its properties land only while the count is unchanged. A position in an
 * answer is judged by time instead, against when the copy's position was last set. Signals are
 * counted only for owners that find() has made an entry for. A read runs begin_read(), then
 * take_properties() or take_position() on the answer, or read_not_sent() when sending failed.
 */
#include "platform/linux/mpris/mpris_copies.h"

#include "platform/linux/mpris/mpris_names.h"

namespace corvexa::platform::mpris {

Result<std::shared_ptr<PlayerState>> read_state(const Caller& call, const std::string& owner) {
    auto state = std::make_shared<PlayerState>();
    auto reply = call(owner, kPropertiesInterface, "GetAll",
                      [](dbus::MethodCall& m) { m << std::string(kPlayerInterface); });
    // A failed GetAll fails the whole read; only the separate position read below may fail
    // quietly.
    if (!reply) return reply.take_error();
    Props all;
    try {
        *reply >> all;
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    state->apply(all, std::chrono::steady_clock::now());
    // When that second read fails or does not decode, the state is still returned, with no
    // position.
    if (!state->position_us) {
        auto pos = call(owner, kPropertiesInterface, "Get", [](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string("Position");
        });
        if (pos) {
            try {
                Props one;
                *pos >> one["Position"];
                state->apply(one, std::chrono::steady_clock::now());
            } catch (const dbus::Error&) {
            }
        }
    }
    return state;
}

PropertiesAnswer properties_answer(dbus::MethodReply& reply, const dbus::Error* error) {
    PropertiesAnswer out;
    if (!error) {
        try {
            reply >> out.all;
            out.read = true;
        } catch (const dbus::Error&) {
        }
    }
    // The position is taken out so that take_properties() can judge it by time rather than by the
    // change count; after a failed read `all` is empty and nothing is found.
    if (auto at = out.all.find("Position"); at != out.all.end()) {
        out.position = std::move(at->second);
        out.all.erase(at);
    }
    return out;
}

std::optional<std::int64_t> position_answer(dbus::MethodReply& reply, const dbus::Error* error) {
    if (error) return std::nullopt;
    try {
        dbus::Variant v;
        reply >> v;
        return micros_of(v);
    } catch (const dbus::Error&) {
    }
    return std::nullopt;
}

std::optional<std::string> status_answer(dbus::MethodReply& reply, const dbus::Error* error) {
    if (error) return std::nullopt;
    dbus::Variant v;
    try {
        reply >> v;
    } catch (const dbus::Error&) {
        return std::nullopt;
    }
    return status_of(v);
}

// The entry is made here, before the state is read, so that a change heard of while the read
// is under way counts against it.
std::shared_ptr<const PlayerState> PlayerCopies::find(const std::string& owner,
                                                      std::uint64_t& version) {
    // operator[] makes an empty entry with count zero for a new owner, so from then on
    // on_changed() and on_seeked() count its changes instead of ignoring them.
    Cached& c = states_[owner];
    version = c.version;
    return c.state;
}

void PlayerCopies::keep(const std::string& owner, std::uint64_t version,
                        std::shared_ptr<const PlayerState> state) {
    auto it = states_.find(owner);
    // Example: find() gave 3, a PropertiesChanged during the read raised the count to 4, and the
    // state read is dropped; it is also dropped when the player left meanwhile.
    if (it != states_.end() && it->second.version == version) it->second.state = std::move(state);
}

void PlayerCopies::forget(const std::string& owner) {
    if (auto it = states_.find(owner); it != states_.end()) {
        // Raising the count also keeps any answer still under way from landing its properties.
        ++it->second.version;
        it->second.state.reset();
    }
}

bool PlayerCopies::show(const std::string& owner) {
    if (shown_ == owner) return false;
    shown_ = owner;
    return true;
}

std::optional<std::uint64_t> PlayerCopies::begin_read(const std::string& owner) {
    auto it = states_.find(owner);
    if (it == states_.end() || !it->second.state || it->second.position_asked) return std::nullopt;
    it->second.position_asked = true;
    // The current count is handed back for take_properties() to compare when the answer arrives.
    return it->second.version;
}

void PlayerCopies::read_not_sent(const std::string& owner) {
    if (auto it = states_.find(owner); it != states_.end()) it->second.position_asked = false;
}

bool PlayerCopies::take_properties(const std::string& owner, Time asked, std::uint64_t version,
                                   const PropertiesAnswer& answer, Time now) {
    auto it = states_.find(owner);
    if (it == states_.end()) return false;  // the player is gone
    // Cleared before any check, so a failed or stale answer still lets the next read start.
    it->second.position_asked = false;
    const auto& known = it->second.state;
    if (!answer.read || !known) return false;  // failed, or read afresh since
    // A new state is built so that anyone holding the old snapshot sees it unchanged.
    auto next = std::make_shared<PlayerState>(*known);
    // A change heard of since the question was sent (or an action of ours) is newer than
    // this answer; so is a position signalled or moved since.
    if (it->second.version == version) next->apply(answer.all, now);
    // Example: asked at 10, a Seeked handled at 12 set position_at to 12, later than 10, so this
    // answer's position is older and is dropped.
    if (answer.position && known->position_at <= asked) {
        if (auto at = micros_of(*answer.position)) {
            next->position_us = at;
            next->position_at = now;
            next->position_stale = false;
        }
    }
    it->second.state = std::move(next);
    // True only for a read that decoded with no position in it, whether or not its properties were
    // applied.
    return !answer.position;
}

void PlayerCopies::take_position(const std::string& owner, Time asked,
                                 std::optional<std::int64_t> position, Time now) {
    auto it = states_.find(owner);
    if (it == states_.end()) return;  // the player is gone
    it->second.position_asked = false;
    const auto& known = it->second.state;
    // A copy read afresh, or a position signalled or moved since the question was sent, is
    // newer than this answer.
    if (!position || !known || known->position_at > asked) return;
    auto next = std::make_shared<PlayerState>(*known);
    next->position_us = position;
    next->position_at = now;
    next->position_stale = false;
    it->second.state = std::move(next);
}

bool PlayerCopies::changed_since(const std::string& owner, std::uint64_t version) const {
    auto it = states_.find(owner);
    // A player no longer in the map counts as changed.
    return it == states_.end() || it->second.version != version;
}

std::optional<std::uint64_t> PlayerCopies::begin_status_read(const std::string& owner) {
    auto it = states_.find(owner);
    if (it == states_.end() || !it->second.state || it->second.status_asked) return std::nullopt;
    it->second.status_asked = true;
    return it->second.version;
}

void PlayerCopies::status_read_not_sent(const std::string& owner) {
    if (auto it = states_.find(owner); it != states_.end()) it->second.status_asked = false;
}

bool PlayerCopies::take_status(const std::string& owner, std::uint64_t version,
                               const std::optional<std::string>& status, Time now) {
    auto it = states_.find(owner);
    if (it == states_.end()) return false;  // the player is gone
    it->second.status_asked = false;
    const auto& known = it->second.state;
    // A status answer is judged by the count alone, not by time.
    if (!status || !known || it->second.version != version) return false;
    if (known->status != status) {
        auto next = std::make_shared<PlayerState>(*known);
        // Another status moves the position on differently: where it would be now stands in
        // until the player is read again.
        next->apply({{"PlaybackStatus", dbus::Variant(*status)}}, now);
        it->second.state = std::move(next);
    }
    return true;
}

bool PlayerCopies::on_changed(const std::string& owner, const Props& changed, bool invalidated) {
    auto it = states_.find(owner);
    if (it == states_.end()) return false;
    // Counted first, so property and status answers asked before this signal are dropped, whether
    // or not anything was invalidated.
    ++it->second.version;
    if (invalidated) {
        it->second.state.reset();  // read again when next asked
        return false;
    }
    if (!it->second.state) return false;
    auto next = std::make_shared<PlayerState>(*it->second.state);
    // Moved without saying where to (another track, status or rate): where it would be now
    // stands in until the player says where it is.
    const bool reread = next->apply(changed, std::chrono::steady_clock::now());
    it->second.state = std::move(next);
    return reread;
}

void PlayerCopies::on_seeked(const std::string& owner, std::optional<std::int64_t> position) {
    auto it = states_.find(owner);
    if (it == states_.end()) return;
    ++it->second.version;
    // A Seeked without a usable position leaves the copy untrustworthy, so it goes and is read
    // afresh when next asked.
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

void PlayerCopies::on_gone(const std::string& owner) {
    // Erasing the entry makes changed_since() true and turns every pending answer for this owner
    // into a no-op.
    states_.erase(owner);
    if (shown_ == owner) shown_.clear();
}

void PlayerCopies::forget_all() {
    states_.clear();
}

void PlayerCopies::reset() {
    states_.clear();
    shown_.clear();
}

}  // namespace corvexa::platform::mpris
