#pragma once
// The session and system buses as this program speaks to them, over sdbus-c++ 1.x or 2.x.
// The two differ in how names are passed (2.x takes strong types), how an object's methods
// are exported, how a handler receives its message and how an asynchronous reply arrives;
// this header is the only place that knows which one it is built against (CMake sets
// CORVEXA_SDBUS_MAJOR from the version it found). Everything else includes this header, not
// the library's, and uses the library's own calls only where both versions spell them alike
// (callMethod(...).onInterface(...), emitSignal, messages and variants).
#include <sdbus-c++/sdbus-c++.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#ifndef CORVEXA_SDBUS_MAJOR
#error "CORVEXA_SDBUS_MAJOR must name the major version of sdbus-c++ (CMake sets it)"
#endif

namespace corvexa::platform::dbus {

using Connection = sdbus::IConnection;
using Object = sdbus::IObject;
using Proxy = sdbus::IProxy;
using Message = sdbus::Message;
using MethodCall = sdbus::MethodCall;
using MethodReply = sdbus::MethodReply;
using Variant = sdbus::Variant;
using Error = sdbus::Error;
using ObjectPath = sdbus::ObjectPath;
template <class... T>
using Struct = sdbus::Struct<T...>;

// A connection of its own to the session or system bus; with `name`, that name is requested
// on it. Throws Error when the bus cannot be reached or the name is taken.
inline std::unique_ptr<Connection> session_bus() {
    return sdbus::createSessionBusConnection();
}
inline std::unique_ptr<Connection> system_bus() {
    return sdbus::createSystemBusConnection();
}
#if CORVEXA_SDBUS_MAJOR >= 2
inline std::unique_ptr<Connection> session_bus(const std::string& name) {
    return sdbus::createSessionBusConnection(sdbus::ServiceName(name));
}
inline std::unique_ptr<Connection> system_bus(const std::string& name) {
    return sdbus::createSystemBusConnection(sdbus::ServiceName(name));
}
inline void request_name(Connection& c, const std::string& name) {
    c.requestName(sdbus::ServiceName(name));
}
inline void release_name(Connection& c, const std::string& name) {
    c.releaseName(sdbus::ServiceName(name));
}
#else
inline std::unique_ptr<Connection> session_bus(const std::string& name) {
    return sdbus::createSessionBusConnection(name);
}
inline std::unique_ptr<Connection> system_bus(const std::string& name) {
    return sdbus::createSystemBusConnection(name);
}
inline void request_name(Connection& c, const std::string& name) {
    c.requestName(name);
}
inline void release_name(Connection& c, const std::string& name) {
    c.releaseName(name);
}
#endif

// A proxy of the object at `path` of `destination`, using `c` (which must outlive it).
inline std::unique_ptr<Proxy> proxy(Connection& c, const std::string& destination,
                                    const std::string& path) {
#if CORVEXA_SDBUS_MAJOR >= 2
    return sdbus::createProxy(c, sdbus::ServiceName(destination), sdbus::ObjectPath(path));
#else
    return sdbus::createProxy(c, destination, path);
#endif
}

// An object at `path` on `c` with no interface of its own: enough to emit signals from.
inline std::unique_ptr<Object> object(Connection& c, const std::string& path) {
#if CORVEXA_SDBUS_MAJOR >= 2
    return sdbus::createObject(c, sdbus::ObjectPath(path));
#else
    return sdbus::createObject(c, path);
#endif
}

inline MethodCall method_call(Proxy& p, const std::string& interface, const std::string& method) {
#if CORVEXA_SDBUS_MAJOR >= 2
    return p.createMethodCall(sdbus::InterfaceName(interface), sdbus::MethodName(method));
#else
    return p.createMethodCall(interface, method);
#endif
}

// The error a handler throws to answer its caller with `name`.
inline Error error(const std::string& name, const std::string& message) {
#if CORVEXA_SDBUS_MAJOR >= 2
    return Error(Error::Name(name), message);
#else
    return Error(name, message);
#endif
}

// The sender of the message that the object's or proxy's handler is running for now; empty
// outside a handler.
template <class ObjectOrProxy>
std::string current_sender(const ObjectOrProxy& on) {
#if CORVEXA_SDBUS_MAJOR >= 2
    const Message m = on.getCurrentlyProcessedMessage();
    if (!m.isValid()) return {};
    const char* sender = m.getSender();
    return sender ? sender : "";
#else
    const Message* m = on.getCurrentlyProcessedMessage();
    return m ? m->getSender() : std::string();
#endif
}

// Runs `handler` on the connection's loop for every message that matches `rule`, for as long
// as the connection lives.
using MessageHandler = std::function<void(Message& msg)>;
inline void add_match(Connection& c, const std::string& rule, MessageHandler handler) {
#if CORVEXA_SDBUS_MAJOR >= 2
    c.addMatch(rule, [handler = std::move(handler)](Message m) { handler(m); });
#else
    c.addMatch(rule, std::move(handler), sdbus::floating_slot);
#endif
}

// Subscribes `handler` to the proxy's signal `name` of `interface`, for as long as the proxy
// lives; one subscription per proxy.
template <class Handler>
void on_signal(Proxy& p, const std::string& interface, const std::string& name, Handler&& handler) {
    p.uponSignal(name).onInterface(interface).call(std::forward<Handler>(handler));
#if CORVEXA_SDBUS_MAJOR < 2
    p.finishRegistration();
#endif
}

// Sends `call` without waiting; `handler` gets the reply, or the error (then non-null), on the
// loop of the proxy's connection. The pending call lives as long as the proxy.
using ReplyHandler = std::function<void(MethodReply& reply, const Error* error)>;
inline void call_async(Proxy& p, const MethodCall& call, ReplyHandler handler,
                       std::chrono::microseconds timeout) {
    const auto usec = static_cast<std::uint64_t>(timeout.count());
#if CORVEXA_SDBUS_MAJOR >= 2
    p.callMethodAsync(
        call,
        [handler = std::move(handler)](MethodReply reply, std::optional<Error> error) {
            handler(reply, error ? &*error : nullptr);
        },
        usec);
#else
    p.callMethod(call, std::move(handler), usec);
#endif
}

// The members of one interface of an exported object: methods, properties and signals, with
// the handlers sdbus-c++ takes (plain functions of the arguments, returning the results).
class Members {
  public:
    template <class F>
    Members& method(const std::string& name, F&& f, std::vector<std::string> input_names = {}) {
#if CORVEXA_SDBUS_MAJOR >= 2
        auto item = sdbus::registerMethod(name).implementedAs(std::forward<F>(f));
        if (!input_names.empty()) item.withInputParamNames(std::move(input_names));
        items_.emplace_back(std::move(item));
#else
        adds_.push_back([name, f = std::forward<F>(f), input_names](Object& o,
                                                                    const std::string& i) {
            o.registerMethod(name).onInterface(i).withInputParamNames(input_names).implementedAs(f);
        });
#endif
        return *this;
    }

    template <class Getter>
    Members& property(const std::string& name, Getter&& get) {
#if CORVEXA_SDBUS_MAJOR >= 2
        items_.emplace_back(sdbus::registerProperty(name).withGetter(std::forward<Getter>(get)));
#else
        adds_.push_back([name, get = std::forward<Getter>(get)](Object& o, const std::string& i) {
            o.registerProperty(name).onInterface(i).withGetter(get);
        });
#endif
        return *this;
    }

    template <class Getter, class Setter>
    Members& property(const std::string& name, Getter&& get, Setter&& set) {
#if CORVEXA_SDBUS_MAJOR >= 2
        items_.emplace_back(sdbus::registerProperty(name)
                                .withGetter(std::forward<Getter>(get))
                                .withSetter(std::forward<Setter>(set)));
#else
        adds_.push_back([name, get = std::forward<Getter>(get), set = std::forward<Setter>(set)](
                            Object& o, const std::string& i) {
            o.registerProperty(name).onInterface(i).withGetter(get).withSetter(set);
        });
#endif
        return *this;
    }

    template <class... Args>
    Members& signal(const std::string& name) {
#if CORVEXA_SDBUS_MAJOR >= 2
        items_.emplace_back(sdbus::registerSignal(name).withParameters<Args...>());
#else
        adds_.push_back([name](Object& o, const std::string& i) {
            o.registerSignal(name).onInterface(i).template withParameters<Args...>();
        });
#endif
        return *this;
    }

  private:
    friend std::unique_ptr<Object> export_object(Connection&, const std::string&,
                                                 const std::string&, Members);
#if CORVEXA_SDBUS_MAJOR >= 2
    std::vector<sdbus::VTableItem> items_;
#else
    std::vector<std::function<void(Object&, const std::string&)> > adds_;
#endif
};

// An object at `path` on `c` with one interface, `interface`, of `members`; its methods are
// answered on the connection's loop.
inline std::unique_ptr<Object> export_object(Connection& c, const std::string& path,
                                             const std::string& interface, Members members) {
    auto o = object(c, path);
#if CORVEXA_SDBUS_MAJOR >= 2
    o->addVTable(sdbus::InterfaceName(interface), std::move(members.items_));
#else
    for (auto& add : members.adds_) add(*o, interface);
    o->finishRegistration();
#endif
    return o;
}

}  // namespace corvexa::platform::dbus
