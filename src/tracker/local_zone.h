#pragma once
// The local time zone's rules, as the tracker needs them: the wall-clock time of an instant,
// and the instants (none, one or two) at which a wall-clock time occurs.
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/zone_setting.h"

namespace corvexa::tracker {

// Local wall-clock times are counted in seconds from local 1970-01-01 00:00:00.
struct LocalTimeResolution {
    enum class Kind {
        Single,     // occurs once, at `earliest`
        Ambiguous,  // occurs twice (the clocks went back): `earliest`, then `latest`
        Skipped,    // never occurs (the clocks jumped over it)
    };
    Kind kind = Kind::Skipped;
    std::int64_t earliest = 0;
    std::int64_t latest = 0;
};

class LocalZone {
  public:
    virtual ~LocalZone() = default;
    virtual std::string name() const = 0;
    // The wall-clock time of the instant `utc_seconds` (seconds since the Unix epoch).
    virtual std::int64_t to_local(std::int64_t utc_seconds) const = 0;
    // The instants at which the wall-clock time `local_seconds` occurs.
    virtual LocalTimeResolution resolve(std::int64_t local_seconds) const = 0;

    // A zone that follows the system's setting takes a changed setting from here on; every
    // tracker operation calls this once before it reads the time. A fixed zone does nothing.
    virtual void refresh() const {}
    // Waits `limit`, or less when the system's setting changes meanwhile.
    virtual void wait_for_change(std::chrono::nanoseconds limit) const;
};

// A zone of the system's time-zone database by name ("Europe/Berlin"), or null.
std::shared_ptr<LocalZone> named_zone(std::string_view name);

// Coordinated Universal Time, without any database.
std::shared_ptr<LocalZone> utc_zone();

// Where the system says its zone is.
using ZoneSources = platform::ZoneSetting;

// The first source that names a zone of the database, else UTC. Never fails.
std::shared_ptr<LocalZone> zone_from_sources(const ZoneSources& sources);

// The zone that `setting` names now, by the rule of zone_from_sources, followed to a new
// setting at every refresh.
std::shared_ptr<LocalZone> following_zone(std::shared_ptr<platform::ZoneSettingSource> setting);

}  // namespace corvexa::tracker
