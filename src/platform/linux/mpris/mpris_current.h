#pragma once
// Which player is current: the one that most recently entered "Playing". Followed from the
// players' status changes; at the start, and when the bus is reached again, the newest
// connection among those playing. It does no locking; the bus's lock guards it.
#include <map>
#include <string>
#include <vector>

#include "platform/linux/mpris/mpris_link.h"
#include "platform/linux/mpris/mpris_names.h"

namespace corvexa::platform::mpris {

// The players' PlaybackStatus as read from each of them now.
struct StatusReading {
    std::map<std::string, std::string> by_owner;  // those that answered
    std::string last_playing;                     // the newest connection that is playing
};
StatusReading read_statuses(const Caller& call, const std::vector<PlayerName>& players);

class CurrentPlayer {
  public:
    // Empty when none.
    const std::string& owner() const { return owner_; }

    // Takes in what was read at the start. A status heard of meanwhile stays, and so does a
    // current player that a change chose meanwhile.
    void seed(const StatusReading& read);
    // `owner` reported its status (empty when not a text). True when it became current.
    bool on_status(const std::string& owner, const std::string& status);
    // `owner` let go of a player name (it went, or handed the name on). True when it was
    // current: none is then.
    bool on_owner_left(const std::string& owner);
    // A new bus: nothing known holds.
    void forget();

  private:
    std::string owner_;
    std::map<std::string, std::string> status_by_owner_;
};

}  // namespace corvexa::platform::mpris
