/*
 * Picks the current player. read_statuses() asks each listed player for its PlaybackStatus, one
 * waiting call each, to seed CurrentPlayer. CurrentPlayer then follows status reports and owners
 * leaving. Only a change into Playing by a player not already current makes it current.
 */
#include "platform/linux/mpris/mpris_current.h"

#include "platform/linux/mpris/mpris_state.h"

namespace corvexa::platform::mpris {

StatusReading read_statuses(const Caller& call, const std::vector<PlayerName>& players) {
    StatusReading out;
    for (const auto& p : players) {
        auto reply = call(p.owner, kPropertiesInterface, "Get", [&](dbus::MethodCall& m) {
            m << std::string(kPlayerInterface) << std::string("PlaybackStatus");
        });
        if (!reply) continue;
        dbus::Variant v;
        try {
            *reply >> v;
        } catch (const dbus::Error&) {
            continue;
        }
        auto status = status_of(v);
        if (!status) continue;
        out.by_owner[p.owner] = *status;
        // Later entries of `players` overwrite earlier ones, so the last playing one in list order
        // is kept.
        if (*status == "Playing") out.last_playing = p.owner;  // the newest connection wins
    }
    return out;
}

void CurrentPlayer::seed(const StatusReading& read) {
    for (const auto& [o, s] : read.by_owner) status_by_owner_.emplace(o, s);
    if (owner_.empty()) owner_ = read.last_playing;
}

bool CurrentPlayer::on_status(const std::string& owner, const std::string& status) {
    std::string& previous = status_by_owner_[owner];
    bool became = false;
    // Example: a player going from Paused to Playing while another is current takes over; one
    // reporting Playing twice does not.
    if (status == "Playing" && previous != "Playing" && owner_ != owner) {
        owner_ = owner;
        became = true;
    }
    previous = status;
    return became;
}

bool CurrentPlayer::on_owner_left(const std::string& owner) {
    status_by_owner_.erase(owner);
    if (owner_ != owner) return false;
    owner_.clear();
    return true;
}

void CurrentPlayer::forget() {
    status_by_owner_.clear();
    owner_.clear();
}

}  // namespace corvexa::platform::mpris
