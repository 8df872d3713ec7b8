#pragma once
// The session bus as the media layer uses it: the players on it, what each reports (kept
// current from their signals), which one is current, and the program's handlers of their
// changes, which run on a thread of their own so that they may make calls themselves.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/linux/dbus.h"
#include "platform/linux/mpris/mpris_names.h"
#include "platform/linux/mpris/mpris_state.h"
#include "platform/media_sessions.h"

namespace corvexa::platform::mpris {

class Bus {
  public:
    // The process's bus, connected on first success; an error when no session bus can be
    // reached (tried again on the next call). Once the bus has gone away, every call here
    // tries to reach the one at the session's address again, so that a restarted bus is
    // followed: its players are then read afresh.
    static Result<std::shared_ptr<Bus>> get();

    ~Bus();

    // One method call, within the call time-out.
    Result<dbus::MethodReply> call(const std::string& destination, const std::string& interface,
                                   const std::string& method,
                                   const std::function<void(dbus::MethodCall&)>& arguments);

    // Players on the bus, one per owning connection, ordered by the owner's serial. Kept
    // from the bus's announcements of names coming and going once read.
    Result<std::vector<PlayerName>> list_players();

    // What the player reports, read once and kept current from its change signals. Once
    // there is a copy it is answered from it, without a call.
    Result<std::shared_ptr<const PlayerState>> player_state(const std::string& owner);
    // Forgets the copy, after a call of ours that may have changed the player.
    void forget_state(const std::string& owner);

    // The player whose properties the snapshots show. Players need not signal a change (VLC
    // sends nothing when its position is moved from outside, some players nothing at all),
    // so the shown one's properties are read again ahead of every refresh, in one call; a
    // newly shown one's at once.
    void show(const std::string& owner);
    // Asks the shown player for its properties without waiting, and with ShownAndStatuses
    // every other listed player for its status, one call each; the answers land in the
    // copies, and a status found changed counts for the current player as if signalled. True
    // while there is a player to ask.
    bool read_ahead(ReadAhead what);

    // The owner of the player that most recently entered "Playing"; empty when none.
    std::string current_owner();

    // Handlers of the manager's two events; they run on the dispatch thread.
    EventToken add_current_changed(std::function<void()> handler);
    EventToken add_players_changed(std::function<void()> handler);
    // A handler for one player's changes of one kind.
    EventToken add_player_handler(const std::string& owner, MediaSession::Event event,
                                  std::function<void()> handler);
    bool remove_player_handler(EventToken token);

  private:
    struct Private;  // the link, what is kept from its signals and the handlers, in the .cpp
    Bus();
    const std::unique_ptr<Private> d_;
};

}  // namespace corvexa::platform::mpris
