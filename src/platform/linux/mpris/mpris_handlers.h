#pragma once
// The program's handlers of what the bus reports, and the thread that runs them. Handlers are
// picked under the bus's lock, in the same step as the change they hear of, and run on that
// thread afterwards, so that they may make calls on the bus themselves and never hold up its
// signal loop. The registry does no locking; the bus's lock guards it.
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/linux/mpris/mpris_state.h"
#include "platform/media_sessions.h"

namespace corvexa::platform::mpris {

// Which of a player's events a change of its properties is.
struct PlayerEvents {
    bool properties = false;  // the track's facts
    bool playback = false;    // the status and what may be done
    bool timeline = false;    // where it is and how fast it moves
    bool has(MediaSession::Event event) const;
};
PlayerEvents events_of(const Props& changed, const std::vector<std::string>& invalidated);

class Handlers {
  public:
    using Call = std::function<void()>;
    using Calls = std::vector<Call>;

    // Starts the thread that runs what is posted; once, and for good.
    void start();

    // The two events of the manager, and one player's events of one kind. The tokens are
    // unique across all three.
    EventToken add_current_changed(Call handler);
    EventToken add_players_changed(Call handler);
    EventToken add_player(const std::string& owner, MediaSession::Event event, Call handler);
    bool remove_player(EventToken token);

    // Appends the handlers of an event to `calls`, in the order they were added.
    void current_changed(Calls& calls) const;
    void players_changed(Calls& calls) const;
    // Those of `owner` for any of `events`.
    void player(const std::string& owner, PlayerEvents events, Calls& calls) const;

    // Hands `calls` to the thread, which runs them in order; no lock needs to be held.
    void post(Calls calls);

  private:
    void run();

    struct PlayerHandler {
        std::string owner;
        MediaSession::Event event;
        Call handler;
    };
    EventToken next_token_ = 0;
    std::map<EventToken, Call> current_handlers_;
    std::map<EventToken, Call> players_handlers_;
    std::map<EventToken, PlayerHandler> player_handlers_;

    std::mutex queue_mu_;
    std::condition_variable queue_cv_;
    Calls queue_;
};

}  // namespace corvexa::platform::mpris
