#include "platform/linux/mpris/mpris_link.h"

#include <cstdint>
#include <thread>

#include "platform/linux/mpris/mpris_names.h"

namespace corvexa::platform::mpris {

namespace {

void run_loop(dbus::Connection& c) {
    try {
        c.enterEventLoop();
    } catch (...) {
    }
}

}  // namespace

Result<std::shared_ptr<Link>> Link::open(const Signals& signals) {
    std::shared_ptr<Link> link(new Link());
    try {
        link->calls_ = dbus::session_bus();
        link->calls_->setMethodCallTimeout(kCallTimeout);
        link->signals_ = dbus::session_bus();
        dbus::add_match(*link->signals_,
                        std::string("type='signal',sender='") + kDbusName +
                            "',interface='org.freedesktop.DBus',member='NameOwnerChanged',"
                            "arg0namespace='org.mpris.MediaPlayer2'",
                        signals.name_owner_changed);
        dbus::add_match(*link->signals_,
                        std::string("type='signal',interface='") + kPropertiesInterface +
                            "',member='PropertiesChanged',path='" + kObjectPath + "',arg0='" +
                            kPlayerInterface + "'",
                        signals.properties_changed);
        dbus::add_match(*link->signals_,
                        std::string("type='signal',interface='") + kPlayerInterface +
                            "',member='Seeked',path='" + kObjectPath + "'",
                        signals.seeked);
        link->async_ = dbus::proxy(*link->calls_, kDbusName, kDbusPath);
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    return link;
}

// Calls from other threads are answered through the call connection's own loop. Both loops
// run on threads of ours rather than the library's: when the bus goes away a loop throws,
// which on the library's thread would end the whole program. Here the loop just ends; calls
// then fail at once and the media layer reports no players until the bus is reached again.
void Link::run(std::function<void()> signals_ended) {
    auto self = shared_from_this();
    std::thread([self] { run_loop(*self->calls_); }).detach();
    std::thread([self, ended = std::move(signals_ended)] {
        run_loop(*self->signals_);
        ended();
    }).detach();
}

void Link::leave() {
    for (dbus::Connection* c : {calls_.get(), signals_.get()}) {
        try {
            c->leaveEventLoop();
        } catch (...) {
        }
    }
}

Result<dbus::MethodReply> Link::call(const std::string& destination, const std::string& interface,
                                     const std::string& method,
                                     const std::function<void(dbus::MethodCall&)>& arguments) {
    try {
        auto proxy =
            dbus::proxy(*calls_, destination, destination == kDbusName ? kDbusPath : kObjectPath);
        auto msg = dbus::method_call(*proxy, interface, method);
        if (arguments) arguments(msg);
        return proxy->callMethod(msg, static_cast<std::uint64_t>(kCallTimeout.count()));
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
}

bool Link::call_player_async(const std::string& destination, const std::string& interface,
                             const std::string& method,
                             const std::function<void(dbus::MethodCall&)>& arguments,
                             dbus::ReplyHandler handler) {
    try {
        auto msg =
            dbus::method_call(*dbus::proxy(*calls_, destination, kObjectPath), interface, method);
        if (arguments) arguments(msg);
        dbus::call_async(*async_, msg, std::move(handler), kCallTimeout);
        return true;
    } catch (const dbus::Error&) {
        return false;
    }
}

}  // namespace corvexa::platform::mpris
