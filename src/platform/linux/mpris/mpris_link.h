#pragma once
// The session bus as the media layer holds it: one connection for calls (never the signal
// thread's, so a slow player never stalls the signal handling) and one whose loop hears
// players come and go and what they report, each loop on a thread of ours. When the bus is
// reached again both are replaced together by a new link.
#include <functional>
#include <memory>
#include <string>

#include "base/result.h"
#include "platform/linux/dbus.h"

namespace corvexa::platform::mpris {

// One method call within the call time-out; `arguments` (when set) fills in the message.
using Caller = std::function<Result<dbus::MethodReply>(
    const std::string& destination, const std::string& interface, const std::string& method,
    const std::function<void(dbus::MethodCall&)>& arguments)>;

class Link : public std::enable_shared_from_this<Link> {
  public:
    // What the signal connection hears, on its loop's thread.
    struct Signals {
        dbus::MessageHandler name_owner_changed;  // of player names only
        dbus::MessageHandler properties_changed;  // of the Player interface
        dbus::MessageHandler seeked;
    };

    // Both connections, the signal connection subscribed to `signals`; an error when no
    // session bus can be reached.
    static Result<std::shared_ptr<Link>> open(const Signals& signals);

    // Starts both loops. `signals_ended` runs on the signal loop's thread once that loop has
    // ended: the bus went away, or leave() was called. The link lives until both have ended.
    void run(std::function<void()> signals_ended);
    // Ends both loops; one may have ended already.
    void leave();

    // On the call connection.
    Result<dbus::MethodReply> call(const std::string& destination, const std::string& interface,
                                   const std::string& method,
                                   const std::function<void(dbus::MethodCall&)>& arguments);
    // Sends a call to the player object of `destination` without waiting; `handler` gets the
    // reply or the error on the call loop. False when it could not be sent.
    bool call_player_async(const std::string& destination, const std::string& interface,
                           const std::string& method,
                           const std::function<void(dbus::MethodCall&)>& arguments,
                           dbus::ReplyHandler handler);

  private:
    Link() = default;

    std::unique_ptr<dbus::Connection> calls_;
    std::unique_ptr<dbus::Connection> signals_;
    // On calls_; it sends the asynchronous calls, whose destination is in each message.
    // Pending calls live as long as the proxy that sent them.
    std::unique_ptr<dbus::Proxy> async_;
};

}  // namespace corvexa::platform::mpris
