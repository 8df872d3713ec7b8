#pragma once
// The system's time-zone setting as the tracker's calendar reads it, and the moment it
// changes (travel, an automatic zone change, the administrator setting another zone): a day
// ends at the midnight of the zone that is set now, not of the one set at start-up.
#include <chrono>
#include <optional>
#include <string>

namespace corvexa::platform {

// Where the system says its zone is, each possibly missing.
struct ZoneSetting {
    std::optional<std::string> tz_variable;     // the TZ environment variable
    std::optional<std::string> localtime_link;  // the target of the zone link (/etc/localtime)
    std::optional<std::string> timezone_file;   // the first line of the zone name file
    bool operator==(const ZoneSetting&) const = default;
};

class ZoneSettingSource {
  public:
    virtual ~ZoneSettingSource() = default;
    // The setting as it is now.
    virtual ZoneSetting read() = 0;
    // Blocks until the setting differs from `seen`, or until `limit` has passed.
    virtual void wait_for_change(const ZoneSetting& seen, std::chrono::nanoseconds limit) = 0;
};

}  // namespace corvexa::platform
