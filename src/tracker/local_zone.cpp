/*
 * Adapts the date library's time-zone database to the LocalZone interface and chooses a zone from
 * what the system reports. TzdbZone answers through the database's offsets, and UtcZone leaves
 * every value unchanged. zone_from_sources tries the TZ variable, then the localtime link, then
 * the timezone file, and falls back to UTC. FollowingZone rereads the setting on each refresh()
 * and swaps its inner zone under a mutex, so every query sees either the old zone or the new one.
 */
#include "tracker/local_zone.h"

#include <date/tz.h>

#include <exception>
#include <mutex>
#include <thread>

namespace corvexa::tracker {

namespace {

// Holds only the pointer that locate_zone returned, so every query goes to the database's rules.
class TzdbZone : public LocalZone {
  public:
    explicit TzdbZone(const date::time_zone* zone) : zone_(zone) {}

    std::string name() const override { return std::string(zone_->name()); }

    std::int64_t to_local(std::int64_t utc_seconds) const override {
        const auto info = zone_->get_info(date::sys_seconds{std::chrono::seconds{utc_seconds}});
        // Adds the offset in force at that instant: utc_seconds 0 with an offset of +3600 gives
        // 3600.
        return utc_seconds + info.offset.count();
    }

    LocalTimeResolution resolve(std::int64_t local_seconds) const override {
        const date::local_seconds lt{std::chrono::seconds{local_seconds}};
        const auto info = zone_->get_info(lt);
        LocalTimeResolution r;
        switch (info.result) {
            case date::local_info::unique:
                r.kind = LocalTimeResolution::Kind::Single;
                r.earliest = r.latest = local_seconds - info.first.offset.count();
                break;
            case date::local_info::ambiguous:
                r.kind = LocalTimeResolution::Kind::Ambiguous;
                // The first reading still has the offset from before the clocks went back.
                r.earliest = local_seconds - info.first.offset.count();
                // Example: when the clocks go back from +2h to +1h, local 02:30 gives earliest =
                // 02:30 − 2h and latest = 02:30 − 1h, one hour apart.
                r.latest = local_seconds - info.second.offset.count();
                break;
            default:
                // The nonexistent case lands here, and earliest and latest stay 0, so callers must
                // check kind before using them.
                r.kind = LocalTimeResolution::Kind::Skipped;
                break;
        }
        return r;
    }

  private:
    const date::time_zone* zone_;
};

class UtcZone : public LocalZone {
  public:
    std::string name() const override { return "UTC"; }
    std::int64_t to_local(std::int64_t utc_seconds) const override { return utc_seconds; }
    LocalTimeResolution resolve(std::int64_t local_seconds) const override {
        return {LocalTimeResolution::Kind::Single, local_seconds, local_seconds};
    }
};

// "Europe/Berlin" from "Europe/Berlin", ":Europe/Berlin" or ".../zoneinfo/Europe/Berlin".
std::string zone_name_of(std::string s) {
    while (!s.empty() &&
           (s.back() == '\n' || s.back() == '\r' || s.back() == ' ' || s.back() == '\t'))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && (s[start] == ' ' || s[start] == '\t')) ++start;
    s.erase(0, start);
    if (!s.empty() && s[0] == ':') s.erase(0, 1);
    constexpr std::string_view kMarker = "zoneinfo/";
    // rfind keeps only what follows the last "zoneinfo/", so ".../zoneinfo/posix/Europe/Berlin"
    // gives "posix/Europe/Berlin".
    if (auto pos = s.rfind(kMarker); pos != std::string::npos) s.erase(0, pos + kMarker.size());
    return s;
}

}  // namespace

std::shared_ptr<LocalZone> named_zone(std::string_view name) {
    if (name.empty()) return nullptr;
    try {
        // The database may be missing or unreadable: that is "no such zone", not a failure.
        const date::time_zone* zone = date::locate_zone(name);
        // The zone's rules are read on first use: read them now, while a failure can still
        // be answered with another zone.
        (void)zone->get_info(
            std::chrono::floor<std::chrono::seconds>(std::chrono::system_clock::now()));
        return std::make_shared<TzdbZone>(zone);
    } catch (const std::exception&) {
        // Any std::exception becomes null, including the one locate_zone throws for an unknown
        // name. Exceptions of other types still propagate.
        return nullptr;
    }
}

std::shared_ptr<LocalZone> utc_zone() {
    return std::make_shared<UtcZone>();
}

std::shared_ptr<LocalZone> zone_from_sources(const ZoneSources& sources) {
    for (const auto* source :
         {&sources.tz_variable, &sources.localtime_link, &sources.timezone_file}) {
        // An absent source is skipped, and so is one that names no zone the database knows. The
        // list order sets the priority.
        if (!*source) continue;
        if (auto z = named_zone(zone_name_of(**source))) return z;
    }
    return utc_zone();
}

void LocalZone::wait_for_change(std::chrono::nanoseconds limit) const {
    std::this_thread::sleep_for(limit);
}

namespace {

class FollowingZone : public LocalZone {
  public:
    explicit FollowingZone(std::shared_ptr<platform::ZoneSettingSource> setting)
        : setting_(std::move(setting)), seen_(setting_->read()), zone_(zone_from_sources(seen_)) {}

    // Each query copies the current zone under the lock and then calls it unlocked. A concurrent
    // refresh can therefore swap zone_ without disturbing a call already running.
    std::string name() const override { return current()->name(); }
    std::int64_t to_local(std::int64_t utc_seconds) const override {
        return current()->to_local(utc_seconds);
    }
    LocalTimeResolution resolve(std::int64_t local_seconds) const override {
        return current()->resolve(local_seconds);
    }

    void refresh() const override {
        ZoneSources now = setting_->read();
        {
            std::lock_guard lock(mu_);
            if (now == seen_) return;
        }
        // Looked up outside the lock: the database may be read from disk.
        auto zone = zone_from_sources(now);
        // When two refreshes race, the one that locks last installs its reading. seen_ and zone_
        // always change together.
        std::lock_guard lock(mu_);
        seen_ = std::move(now);
        zone_ = std::move(zone);
    }

    void wait_for_change(std::chrono::nanoseconds limit) const override {
        ZoneSources seen;
        {
            std::lock_guard lock(mu_);
            // The copy is taken under the lock and the wait runs outside it, so neither refresh
            // nor the queries are blocked while waiting.
            seen = seen_;
        }
        setting_->wait_for_change(seen, limit);
    }

  private:
    std::shared_ptr<LocalZone> current() const {
        std::lock_guard lock(mu_);
        return zone_;
    }

    const std::shared_ptr<platform::ZoneSettingSource> setting_;
    mutable std::mutex mu_;
    mutable ZoneSources seen_;
    mutable std::shared_ptr<LocalZone> zone_;
};

}  // namespace

std::shared_ptr<LocalZone> following_zone(std::shared_ptr<platform::ZoneSettingSource> setting) {
    return std::make_shared<FollowingZone>(std::move(setting));
}

}  // namespace corvexa::tracker
