#pragma once
// Each player's state as the media layer keeps it: read once, then kept current from the
// player's change signals, so that a snapshot in which nothing changed asks the player
// nothing. Players need not signal a change (VLC sends nothing when its position is moved
// from outside, some players nothing at all), so the shown player is also read ahead of every
// refresh without waiting, and every other player's status, which the picking scores, once a
// period. What an answer says is dropped where the copy heard of something newer since the
// question was sent. The copies do no locking; the bus's lock guards them.
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "base/result.h"
#include "platform/linux/dbus.h"
#include "platform/linux/mpris/mpris_link.h"
#include "platform/linux/mpris/mpris_state.h"

namespace corvexa::platform::mpris {

// Everything the player reports, read now: all its properties, then the position on its own
// when the listing leaves it out (as some players' does).
Result<std::shared_ptr<PlayerState>> read_state(const Caller& call, const std::string& owner);

// The answer to a read of all the properties: `read` false when it failed or did not decode.
struct PropertiesAnswer {
    bool read = false;
    Props all;                              // without the position,
    std::optional<dbus::Variant> position;  // which is taken apart
};
PropertiesAnswer properties_answer(dbus::MethodReply& reply, const dbus::Error* error);
// The answer to a read of the position; none when it failed.
std::optional<std::int64_t> position_answer(dbus::MethodReply& reply, const dbus::Error* error);
// The answer to a read of the playback status; none when it failed or is no text.
std::optional<std::string> status_answer(dbus::MethodReply& reply, const dbus::Error* error);

class PlayerCopies {
  public:
    using Time = std::chrono::steady_clock::time_point;

    // The copy of `owner`'s state, null when there is none. `version` tells a later keep()
    // whether a change was heard of in between; from here on changes of `owner` are counted.
    std::shared_ptr<const PlayerState> find(const std::string& owner, std::uint64_t& version);
    // Keeps a state read afresh since find() gave `version`, unless a change came meanwhile.
    void keep(const std::string& owner, std::uint64_t version,
              std::shared_ptr<const PlayerState> state);
    // Drops the copy, after a call of ours that may have changed the player.
    void forget(const std::string& owner);

    // Makes `owner` the shown player. True when it was not already.
    bool show(const std::string& owner);
    const std::string& shown() const { return shown_; }

    // One read at a time per player: one that never answers costs one pending call until the
    // time-out, and nobody waits for it. A read of `owner` may start: none is under way and
    // there is a copy to correct. Gives the change count to hand to take_properties().
    std::optional<std::uint64_t> begin_read(const std::string& owner);
    // The read could not be sent.
    void read_not_sent(const std::string& owner);
    // The answers of reads asked at `asked`, which have arrived at `now`. True when all the
    // properties landed without a position: the position is then to be read on its own.
    bool take_properties(const std::string& owner, Time asked, std::uint64_t version,
                         const PropertiesAnswer& answer, Time now);
    void take_position(const std::string& owner, Time asked, std::optional<std::int64_t> position,
                       Time now);
    // Whether a change of `owner` was heard of (or the player left) since begin_read() or
    // begin_status_read() gave `version`.
    bool changed_since(const std::string& owner, std::uint64_t version) const;

    // A read of the status alone, with the same rule of one at a time per player, kept apart
    // from the reads above so that neither holds up the other.
    std::optional<std::uint64_t> begin_status_read(const std::string& owner);
    void status_read_not_sent(const std::string& owner);
    // The answer to the status read that begin_status_read() gave `version` for, arrived at
    // `now`; none when it failed. True when it counts: nothing newer was heard of meanwhile.
    // A status other than the copy's is then taken in as the player's own report would be.
    bool take_status(const std::string& owner, std::uint64_t version,
                     const std::optional<std::string>& status, Time now);

    // The player's PropertiesChanged: what changed, and whether any property was only said to
    // be invalid. True when the position has to be read again.
    bool on_changed(const std::string& owner, const Props& changed, bool invalidated);
    // The player's Seeked; without a position that decodes the copy is read afresh.
    void on_seeked(const std::string& owner, std::optional<std::int64_t> position);
    // The player left the bus.
    void on_gone(const std::string& owner);

    // The signals stopped: no copy holds; the shown player stays.
    void forget_all();
    // A new bus: nothing holds, nor is any player shown.
    void reset();

  private:
    struct Cached {
        std::shared_ptr<const PlayerState> state;
        std::uint64_t version = 0;    // counts the changes heard of, so no older read lands
        bool position_asked = false;  // a read of the position or of everything is under way
        bool status_asked = false;    // a read of the status alone is under way
    };
    std::map<std::string, Cached> states_;
    std::string shown_;
};

}  // namespace corvexa::platform::mpris
