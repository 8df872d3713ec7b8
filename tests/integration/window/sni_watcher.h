#pragma once
// A notification-area host of our own on the session bus: it owns the StatusNotifierWatcher
// name, says a host is present, and records every item that registers. Calls to an item
// (Activate, its properties, its exported menu) go through SniItem.
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/dbus.h"

namespace corvexa::itest {

namespace dbus = platform::dbus;

struct SniRegistration {
    std::string service;  // the bus name the item lives under
    std::string path;     // its object path
    std::uint32_t pid;    // of the registering connection
};

class SniWatcher {
  public:
    SniWatcher();
    ~SniWatcher();
    SniWatcher(const SniWatcher&) = delete;
    SniWatcher& operator=(const SniWatcher&) = delete;

    std::vector<SniRegistration> registrations();
    // The item that the process `pid` registered, waiting up to `limit` for it.
    std::optional<SniRegistration> wait_for(std::uint32_t pid, std::chrono::milliseconds limit);

  private:
    std::uint32_t pid_of(const std::string& sender);

    std::mutex mu_;
    std::vector<SniRegistration> items_;
    std::unique_ptr<dbus::Connection> conn_;
    std::unique_ptr<dbus::Object> obj_;
    std::unique_ptr<dbus::Connection> lookup_conn_;
    std::unique_ptr<dbus::Proxy> bus_;
};

// One entry of an exported menu, as a host would draw it.
struct MenuEntry {
    std::int32_t id = 0;
    std::string type;  // "standard" or "separator"
    std::string label;
    bool enabled = true;
    bool visible = true;
};

class SniItem {
  public:
    explicit SniItem(const SniRegistration& reg);

    void activate(std::int32_t x = 0, std::int32_t y = 0);
    // The ToolTip property's title.
    std::string tooltip_title();
    // The top-level entries of the item's menu (com.canonical.dbusmenu).
    std::vector<MenuEntry> menu();
    // What a host sends when the user picks an entry (an entry that ends the program leaves
    // the call unanswered; that is not an error here).
    void click(std::int32_t id);

  private:
    std::unique_ptr<dbus::Connection> conn_;
    std::unique_ptr<dbus::Proxy> item_;
    std::unique_ptr<dbus::Proxy> menu_;
};

}  // namespace corvexa::itest
