#pragma once
// The names the media layer uses on the session bus: where a player lives and what it
// answers on, the time a call may take, and a player as listed.
#include <chrono>
#include <string>

#include "platform/error_detail.h"
#include "platform/linux/dbus.h"

namespace corvexa::platform::mpris {

// The bus itself, which lists the names and tells who owns one.
inline constexpr const char* kDbusName = "org.freedesktop.DBus";
inline constexpr const char* kDbusPath = "/org/freedesktop/DBus";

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

// The bus's error as the media controller's phrases carry it.
inline std::string detail_of(const dbus::Error& e) {
    return system_error_detail(e.getName(), e.getMessage());
}

}  // namespace corvexa::platform::mpris
