#pragma once
// The local time zone's rules, as the tracker needs them: the wall-clock time of an instant,
// and the instants (none, one or two) at which a wall-clock time occurs.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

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
};

// A zone of the system's time-zone database by name ("Europe/Berlin"), or null.
std::shared_ptr<LocalZone> named_zone(std::string_view name);

// Coordinated Universal Time, without any database.
std::shared_ptr<LocalZone> utc_zone();

// Where the system says its zone is, each possibly missing.
struct ZoneSources {
    std::optional<std::string> tz_variable;     // the TZ environment variable
    std::optional<std::string> localtime_link;  // the target of /etc/localtime
    std::optional<std::string> timezone_file;   // the content of /etc/timezone
};

// The first source that names a zone of the database, else UTC. Never fails.
std::shared_ptr<LocalZone> zone_from_sources(const ZoneSources& sources);

// The machine's local zone: TZ when set, else the /etc/localtime link, else /etc/timezone,
// else UTC.
std::shared_ptr<LocalZone> system_local_zone();

}  // namespace corvexa::tracker
