#include "platform/linux/mpris/mpris_players.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace corvexa::platform::mpris {

namespace {

// ":1.42" -> (1, 42); names that do not parse sort last.
std::pair<std::uint64_t, std::uint64_t> serial_of(const std::string& unique) {
    std::uint64_t a = UINT64_MAX, b = UINT64_MAX;
    if (unique.size() > 1 && unique[0] == ':') {
        auto dot = unique.find('.');
        try {
            a = std::stoull(unique.substr(1, dot - 1));
            if (dot != std::string::npos) b = std::stoull(unique.substr(dot + 1));
        } catch (...) {
        }
    }
    return {a, b};
}

void sort_by_serial(std::vector<PlayerName>& players) {
    std::sort(players.begin(), players.end(), [](const PlayerName& a, const PlayerName& b) {
        return serial_of(a.owner) < serial_of(b.owner);
    });
}

}  // namespace

bool is_player_name(const std::string& name) {
    return name.rfind(kPlayerPrefix, 0) == 0 &&
           name.size() > std::char_traits<char>::length(kPlayerPrefix);
}

Result<std::vector<PlayerName>> read_players(const Caller& call) {
    auto listed = call(kDbusName, "org.freedesktop.DBus", "ListNames", nullptr);
    if (!listed) return listed.take_error();
    std::vector<std::string> names;
    try {
        *listed >> names;
    } catch (const dbus::Error& e) {
        return make_error(detail_of(e));
    }
    std::vector<PlayerName> out;
    for (const auto& name : names) {
        if (!is_player_name(name)) continue;
        auto owner = call(kDbusName, "org.freedesktop.DBus", "GetNameOwner",
                          [&](dbus::MethodCall& m) { m << name; });
        if (!owner) continue;  // gone meanwhile
        std::string unique;
        try {
            *owner >> unique;
        } catch (const dbus::Error&) {
            continue;
        }
        out.push_back({name, std::move(unique)});
    }
    return out;  // in the bus's order: whoever lists the players orders them (one_per_owner)
}

std::vector<PlayerName> one_per_owner(const std::vector<PlayerName>& names) {
    std::map<std::string, std::string> by_owner;  // owner -> smallest bus name
    for (const auto& [name, owner] : names) {
        auto [it, inserted] = by_owner.emplace(owner, name);
        if (!inserted && name < it->second) it->second = name;
    }
    std::vector<PlayerName> out;
    for (auto& [owner, name] : by_owner) out.push_back({name, owner});
    sort_by_serial(out);
    return out;
}

std::vector<PlayerName> PlayerList::players() const {
    std::vector<PlayerName> out;
    for (const auto& [owner, names] : names_by_owner_)
        if (!names.empty()) out.push_back({*names.begin(), owner});
    sort_by_serial(out);
    return out;
}

PlayerList::Reading PlayerList::begin_reading() {
    const Reading reading = next_reading_++;
    readings_[reading];
    return reading;
}

std::vector<std::string> PlayerList::end_reading(Reading reading,
                                                 const Result<std::vector<PlayerName>>& read) {
    auto ended = readings_.extract(reading);
    const std::set<std::string> changed =
        ended ? std::move(ended.mapped()) : std::set<std::string>{};
    if (read) {
        for (const auto& p : *read)
            if (!changed.count(p.bus_name)) names_by_owner_[p.owner].insert(p.bus_name);
        known_ = true;
    }
    // Another reading still under way may yet bring a name of one that left: it is told then.
    if (!readings_.empty()) return {};
    // What the readings brought is all there is to know of them: one that holds no name after
    // it left (also when a reading failed, so that a player that left never stays behind).
    std::vector<std::string> gone;
    for (const auto& owner : left_while_reading_)
        if (!names_by_owner_.count(owner)) gone.push_back(owner);
    left_while_reading_.clear();
    return gone;
}

bool PlayerList::on_owner_changed(const std::string& name, const std::string& old_owner,
                                  const std::string& new_owner) {
    for (auto& [reading, changed] : readings_) changed.insert(name);
    bool gone = false;
    if (!old_owner.empty()) {
        // An owner the list does not hold (not read yet) has no player name that is known of:
        // it counts as gone, so that a player that left never stays behind. Only one that is
        // known to own another name stays, and while a reading runs one that it may bring.
        gone = true;
        if (auto it = names_by_owner_.find(old_owner); it != names_by_owner_.end()) {
            it->second.erase(name);
            gone = it->second.empty();
            if (gone) names_by_owner_.erase(it);
        }
        if (gone && !readings_.empty()) {
            left_while_reading_.insert(old_owner);
            gone = false;
        }
    }
    if (!new_owner.empty()) names_by_owner_[new_owner].insert(name);
    return gone;
}

void PlayerList::forget() {
    known_ = false;
    names_by_owner_.clear();
    left_while_reading_.clear();
}

}  // namespace corvexa::platform::mpris
