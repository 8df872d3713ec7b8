#pragma once
// The session bus as the media layer uses it: one connection for calls (never the signal
// thread's, so a slow player never stalls the signal handling), one connection whose own
// thread watches players come and go and what they report, and a dispatch thread that runs
// the program's event handlers so they may make calls themselves.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/result.h"
#include "platform/linux/dbus.h"
#include "platform/linux/mpris_state.h"
#include "platform/media_sessions.h"

namespace corvexa::platform::mpris {

inline constexpr const char* kPlayerPrefix = "org.mpris.MediaPlayer2.";
inline constexpr const char* kObjectPath = "/org/mpris/MediaPlayer2";
inline constexpr const char* kPlayerInterface = "org.mpris.MediaPlayer2.Player";
inline constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
inline constexpr std::chrono::microseconds kCallTimeout{500'000};

// A player as listed: its chosen bus name and the unique name of the connection owning it.
struct PlayerName {
    std::string bus_name;
    std::string owner;
};

std::string detail_of(const dbus::Error& e);

class Bus {
  public:
    // The process's bus, connected on first success; an error when no session bus can be
    // reached (tried again on the next call). Once the bus has gone away, every call here
    // tries to reach the one at the session's address again, so that a restarted bus is
    // followed: its players are then read afresh.
    static Result<std::shared_ptr<Bus>> get();

    ~Bus();

    // One method call on the call connection, within the call time-out.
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
    // Asks the shown player for its properties without waiting; the answer lands in the copy.
    bool read_ahead();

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
    // The two connections and the proxy that sends the asynchronous reads: pending calls live
    // as long as the proxy that sent them. They are replaced together when the bus is reached
    // again; the old ones go once their loops have ended and no call uses them.
    struct Link {
        std::unique_ptr<dbus::Connection> calls;
        std::unique_ptr<dbus::Connection> signals;
        std::unique_ptr<dbus::Proxy> async;  // on `calls`; the destination is in each message
    };

    Bus() = default;
    Result<void> connect();
    Result<std::shared_ptr<Link>> open_link();
    void run_loops(const std::shared_ptr<Link>& link);
    std::shared_ptr<Link> link();
    void reconnect_if_gone();
    void on_name_owner_changed(dbus::Message& msg);
    void on_properties_changed(dbus::Message& msg);
    void on_seeked(dbus::Message& msg);
    void on_signals_ended(const Link* link);
    void seed_current();
    Result<std::vector<PlayerName>> read_players();
    std::vector<PlayerName> known_players();  // state_mu_ held
    void post(std::vector<std::function<void()>> calls);
    void notify_player(const std::string& owner, std::initializer_list<MediaSession::Event> kinds);
    void dispatch_loop();
    void read_position(const std::string& owner);
    void read_properties(const std::string& owner);
    void on_properties_read(const Link* link, const std::string& owner,
                            std::chrono::steady_clock::time_point asked, std::uint64_t version,
                            dbus::MethodReply& reply, const dbus::Error* error);
    void on_position_read(const Link* link, const std::string& owner,
                          std::chrono::steady_clock::time_point asked, dbus::MethodReply& reply,
                          const dbus::Error* error);

    struct PlayerHandler {
        std::string owner;
        MediaSession::Event event;
        std::function<void()> handler;
    };
    std::mutex state_mu_;
    std::shared_ptr<Link> link_;
    std::string current_owner_;
    std::map<std::string, std::string> status_by_owner_;
    EventToken next_token_ = 0;
    std::map<EventToken, std::function<void()>> current_handlers_;
    std::map<EventToken, std::function<void()>> players_handlers_;
    std::map<EventToken, PlayerHandler> player_handlers_;

    // The players' names by owner, once seeded; names that came or went while seeding.
    bool players_known_ = false;
    bool signals_ended_ = false;  // the bus went away: nothing kept from its signals holds
    bool seeding_ = false;
    std::set<std::string> changed_while_seeding_;
    std::map<std::string, std::set<std::string>> names_by_owner_;
    struct Cached {
        std::shared_ptr<const PlayerState> state;
        std::uint64_t version = 0;    // counts the changes heard of, so no older read lands
        bool position_asked = false;  // a read of the position or of everything is under way
    };
    std::map<std::string, Cached> states_;
    std::string shown_owner_;

    std::mutex queue_mu_;
    std::condition_variable queue_cv_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace corvexa::platform::mpris
