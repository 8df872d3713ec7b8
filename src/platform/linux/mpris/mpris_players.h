#pragma once
// The players on the bus, one per owning connection, ordered by the owner's serial: read once
// from the bus's list of names and kept current from its announcements of names coming and
// going. The list itself does no locking; the bus's lock guards it.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/linux/mpris/mpris_link.h"
#include "platform/linux/mpris/mpris_names.h"

namespace corvexa::platform::mpris {

bool is_player_name(const std::string& name);

// Every player name on the bus now with its owner, in two rounds of calls: the names, then each
// one's owner. A connection that owns several player names comes once for each, so that the
// list knows it holds the others when it lets go of one.
Result<std::vector<PlayerName>> read_players(const Caller& call);

// One entry per owning connection, under its smallest name, ordered by the owner's serial: the
// players as they are listed.
std::vector<PlayerName> one_per_owner(const std::vector<PlayerName>& names);

class PlayerList {
  public:
    // The list was read and is followed since.
    bool known() const { return known_; }
    // The players kept, as one_per_owner() lists them.
    std::vector<PlayerName> players() const;

    // One reading of the list from the bus, from begin_reading() to its end_reading().
    using Reading = std::uint64_t;
    // The list is being read from the bus: names announced meanwhile are noted for this
    // reading, as their announcement knows them better than the reading does. Readings may
    // overlap (several callers before the first one ends, or one during a reconnect's): each
    // keeps what was announced while it ran.
    Reading begin_reading();
    // The reading ended; when it succeeded, its names join those announced meanwhile and the
    // list is known from then on. When it was the last one under way, returns the owners that
    // let go of a name while any reading ran and hold none now: those players are gone (see
    // on_owner_changed).
    std::vector<std::string> end_reading(Reading reading,
                                         const Result<std::vector<PlayerName>>& read);

    // The bus announced that `name` went from `old_owner` to `new_owner` (either may be
    // empty). True when `old_owner` owns no player name any more that the list knows of (so
    // also when the list does not hold it at all): that player is gone. While a reading runs,
    // an owner left with no name known may still hold one that the reading brings: it is not
    // called gone then, end_reading() tells whether it is.
    bool on_owner_changed(const std::string& name, const std::string& old_owner,
                          const std::string& new_owner);

    // Nothing kept holds any more (the bus went away): read again when next asked.
    void forget();

  private:
    bool known_ = false;
    Reading next_reading_ = 0;
    // The readings under way, each with the names announced since it began.
    std::map<Reading, std::set<std::string>> readings_;
    std::set<std::string> left_while_reading_;  // owners left with no name known meanwhile
    std::map<std::string, std::set<std::string>> names_by_owner_;
};

}  // namespace corvexa::platform::mpris
