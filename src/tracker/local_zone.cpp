#include "tracker/local_zone.h"

#include <date/tz.h>

#include <climits>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>

namespace corvexa::tracker {

namespace {

class TzdbZone : public LocalZone {
  public:
    explicit TzdbZone(const date::time_zone* zone) : zone_(zone) {}

    std::string name() const override { return std::string(zone_->name()); }

    std::int64_t to_local(std::int64_t utc_seconds) const override {
        const auto info = zone_->get_info(date::sys_seconds{std::chrono::seconds{utc_seconds}});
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
                r.latest = local_seconds - info.second.offset.count();
                break;
            default:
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
        return nullptr;
    }
}

std::shared_ptr<LocalZone> utc_zone() {
    return std::make_shared<UtcZone>();
}

std::shared_ptr<LocalZone> zone_from_sources(const ZoneSources& sources) {
    for (const auto* source :
         {&sources.tz_variable, &sources.localtime_link, &sources.timezone_file}) {
        if (!*source) continue;
        if (auto z = named_zone(zone_name_of(**source))) return z;
    }
    return utc_zone();
}

std::shared_ptr<LocalZone> system_local_zone() {
    ZoneSources sources;
    if (const char* tz = std::getenv("TZ"); tz && *tz) sources.tz_variable = tz;
    std::error_code ec;
    if (auto link = std::filesystem::read_symlink("/etc/localtime", ec); !ec && !link.empty())
        sources.localtime_link = link.string();
    if (std::ifstream f("/etc/timezone"); f) {
        std::string line;
        if (std::getline(f, line)) sources.timezone_file = line;
    }
    return zone_from_sources(sources);
}

}  // namespace corvexa::tracker
