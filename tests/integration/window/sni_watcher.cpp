/*
 * Acts as the notification-area host on the session bus. SniWatcher owns the watcher name, exports
 * the watcher object and runs its connection's event loop on a separate thread. Handlers on that
 * thread record each registration under mu_, together with the pid of the registering connection.
 * Tests poll those records through wait_for, then talk to one item through SniItem, which reads
 * the item's properties and its dbusmenu over its own connection.
 */
#include "sni_watcher.h"

#include <thread>

namespace corvexa::itest {

namespace {

constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";

using Layout =
    dbus::Struct<std::int32_t, std::map<std::string, dbus::Variant>, std::vector<dbus::Variant>>;

}  // namespace

SniWatcher::SniWatcher() {
    // lookup_conn_ is an unnamed connection for asking the bus daemon about senders. pid_of uses
    // it from inside handlers that run on the event loop of conn_.
    lookup_conn_ = dbus::session_bus();
    bus_ = dbus::proxy(*lookup_conn_, "org.freedesktop.DBus", "/org/freedesktop/DBus");

    conn_ = dbus::session_bus(kWatcherName);
    dbus::Members watcher;
    watcher
        .method("RegisterStatusNotifierItem",
                [this](const std::string& arg) {
                    // This is the unique bus name of the connection making the call.
                    const std::string sender = dbus::current_sender(*obj_);
                    // An item names either its bus name (its object is then at the usual path) or
                    // only its object path on the sender's connection.
                    SniRegistration reg;
                    // Example: sender :1.42 registering "/tray" gives service :1.42 and path
                    // /tray. Registering a bus name gives that name and /StatusNotifierItem.
                    if (!arg.empty() && arg.front() == '/') {
                        reg.service = sender;
                        reg.path = arg;
                    } else {
                        reg.service = arg;
                        reg.path = "/StatusNotifierItem";
                    }
                    // The pid is 0 when the bus daemon cannot tell.
                    reg.pid = pid_of(sender);
                    {
                        std::lock_guard lock(mu_);
                        // Duplicates are not merged: a second registration adds a second record.
                        // The lock is released before the signal is emitted.
                        items_.push_back(reg);
                    }
                    obj_->emitSignal("StatusNotifierItemRegistered")
                        .onInterface(kWatcherName)
                        .withArguments(reg.service);
                },
                {"service"})
        .method("RegisterStatusNotifierHost", [](const std::string&) {})
        .property("RegisteredStatusNotifierItems",
                  [this] {
                      // The list of service names is built under the same lock that registration
                      // takes.
                      std::lock_guard lock(mu_);
                      std::vector<std::string> names;
                      for (auto& i : items_) names.push_back(i.service);
                      return names;
                  })
        .property("IsStatusNotifierHostRegistered", [] { return true; })
        .property("ProtocolVersion", [] { return std::int32_t{0}; })
        .signal<std::string>("StatusNotifierItemRegistered")
        .signal<std::string>("StatusNotifierItemUnregistered")
        .signal<>("StatusNotifierHostRegistered");
    // The object is exported first, then the event loop starts on its own thread. The handlers run
    // on that thread, which is why mu_ guards items_.
    obj_ = dbus::export_object(*conn_, kWatcherPath, kWatcherName, std::move(watcher));
    conn_->enterEventLoopAsync();
}

SniWatcher::~SniWatcher() {
    // The loop is stopped before obj_ is destroyed, so no handler is running while the object goes
    // away; the name is released last.
    conn_->leaveEventLoop();
    obj_.reset();
    dbus::release_name(*conn_, kWatcherName);
}

// Errors from the bus daemon are swallowed and give 0.
std::uint32_t SniWatcher::pid_of(const std::string& sender) {
    std::uint32_t pid = 0;
    try {
        bus_->callMethod("GetConnectionUnixProcessID")
            .onInterface("org.freedesktop.DBus")
            .withArguments(sender)
            .storeResultsTo(pid);
    } catch (const dbus::Error&) {
    }
    return pid;
}

std::vector<SniRegistration> SniWatcher::registrations() {
    std::lock_guard lock(mu_);
    // Returns a copy taken under the lock, so callers can iterate without holding it.
    return items_;
}

std::optional<SniRegistration> SniWatcher::wait_for(std::uint32_t pid,
                                                    std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Polls every 20 ms and returns the first record with that pid.
        for (auto& r : registrations())
            if (r.pid == pid) return r;
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

SniItem::SniItem(const SniRegistration& reg) {
    // Each SniItem opens its own session-bus connection; the Menu property gives the object path
    // of the item's dbusmenu.
    conn_ = dbus::session_bus();
    item_ = dbus::proxy(*conn_, reg.service, reg.path);
    const auto menu_path =
        item_->getProperty("Menu").onInterface(kItemInterface).get<dbus::ObjectPath>();
    menu_ = dbus::proxy(*conn_, reg.service, menu_path);
}

void SniItem::activate(std::int32_t x, std::int32_t y) {
    item_->callMethod("Activate").onInterface(kItemInterface).withArguments(x, y);
}

std::string SniItem::tooltip_title() {
    using ToolTip = dbus::Struct<
        std::string,
        std::vector<dbus::Struct<std::int32_t, std::int32_t, std::vector<std::uint8_t>>>,
        std::string, std::string>;
    // ToolTip is (icon name, icon pixmaps as width, height and bytes, title, text); index 2 is the
    // title.
    const auto tip = item_->getProperty("ToolTip").onInterface(kItemInterface).get<ToolTip>();
    return std::get<2>(tip);
}

std::vector<MenuEntry> SniItem::menu() {
    std::uint32_t revision = 0;
    Layout root;
    // GetLayout(0, -1, no names) asks for the root, all depths and all properties. The reply is
    // the layout revision and the root node, whose children are variants holding nodes of the same
    // shape.
    menu_->callMethod("GetLayout")
        .onInterface(kMenuInterface)
        .withArguments(std::int32_t{0}, std::int32_t{-1}, std::vector<std::string>{})
        .storeResultsTo(revision, root);
    std::vector<MenuEntry> out;
    // Only the top-level children are read.
    for (const auto& child : std::get<2>(root)) {
        const Layout node = child.get<Layout>();
        MenuEntry e;
        e.id = std::get<0>(node);
        const auto& props = std::get<1>(node);
        // Missing properties take the dbusmenu defaults: type standard, label empty, enabled and
        // visible true.
        auto text = [&](const char* key, const char* fallback) {
            auto it = props.find(key);
            return it == props.end() ? std::string(fallback) : it->second.get<std::string>();
        };
        auto flag = [&](const char* key) {
            auto it = props.find(key);
            return it == props.end() ? true : it->second.get<bool>();
        };
        e.type = text("type", "standard");
        e.label = text("label", "");
        e.enabled = flag("enabled");
        e.visible = flag("visible");
        out.push_back(e);
    }
    return out;
}

// Sends Event(id, "clicked", an int32 0 as data, timestamp 0); any bus error, a timeout included,
// is ignored.
void SniItem::click(std::int32_t id) {
    try {
        menu_->callMethod("Event")
            .onInterface(kMenuInterface)
            .withArguments(id, std::string("clicked"), dbus::Variant(std::int32_t{0}),
                           std::uint32_t{0});
    } catch (const dbus::Error&) {
        // An entry that ends the program never answers.
    }
}

}  // namespace corvexa::itest
