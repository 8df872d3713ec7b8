/*
 * Converts between local calendar days (a count from 1970-01-01), their "%Y-%m-%d" text and Unix
 * instants, using the date library's civil calendar and a LocalZone for the offset. Every function
 * stays between the first and last days of the library's year range. Formatting throws outside
 * that range, while parsing, next_day and resolve_local_time answer none there. tracker_now reads
 * one instant into both whole seconds and the local day.
 */
#include "tracker/calendar.h"

#include <date/date.h>

#include <cstdio>
#include <stdexcept>

namespace corvexa::tracker {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// Division that rounds toward minus infinity: local second -1 gives day -1 (1969-12-31), where
// plain division would give day 0.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

// Year bounds come from the library, so every day in range converts to a year_month_day and back.
constexpr int kMinYear = static_cast<int>(date::year::min());
constexpr int kMaxYear = static_cast<int>(date::year::max());

// The first and the last day the calendar represents.
const LocalDay kFirstDay =
    date::sys_days(date::year(kMinYear) / date::January / 1).time_since_epoch().count();
const LocalDay kLastDay =
    date::sys_days(date::year(kMaxYear) / date::December / 31).time_since_epoch().count();

bool representable(LocalDay d) {
    return d >= kFirstDay && d <= kLastDay;
}

}  // namespace

std::string format_day(LocalDay day) {
    if (!representable(day)) throw std::out_of_range("day outside the calendar");
    const date::year_month_day ymd{date::sys_days{date::days{day}}};
    const int y = static_cast<int>(ymd.year());
    char buf[32];
    // Outside 0 to 9999 the sign is always written and the year is padded to four digits: year -1
    // becomes "-0001" and year 10000 becomes "+10000".
    if (y >= 0 && y <= 9999)
        std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", y, static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()));
    else
        std::snprintf(buf, sizeof buf, "%+05d-%02u-%02u", y, static_cast<unsigned>(ymd.month()),
                      static_cast<unsigned>(ymd.day()));
    return buf;
}

// Accepts an optional sign, one to six year digits, and one or two digits each for month and day,
// so "2024-1-5" parses. A seventh year digit leaves a digit where the '-' must stand. ymd.ok()
// turns away dates such as "2023-02-29".
std::optional<LocalDay> parse_day(std::string_view text) {
    std::size_t i = 0;
    auto number = [&](std::size_t min_digits, std::size_t max_digits) -> std::optional<long> {
        std::size_t start = i;
        long v = 0;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - start < max_digits)
            v = v * 10 + (text[i++] - '0');
        if (i - start < min_digits) return std::nullopt;
        return v;
    };
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    auto y = number(1, 6);
    if (!y || i >= text.size() || text[i++] != '-') return std::nullopt;
    auto m = number(1, 2);
    if (!m || i >= text.size() || text[i++] != '-') return std::nullopt;
    auto d = number(1, 2);
    if (!d || i != text.size()) return std::nullopt;
    const long year = negative ? -*y : *y;
    if (year < kMinYear || year > kMaxYear) return std::nullopt;
    const date::year_month_day ymd{date::year(static_cast<int>(year)),
                                   date::month(static_cast<unsigned>(*m)),
                                   date::day(static_cast<unsigned>(*d))};
    if (!ymd.ok()) return std::nullopt;
    return date::sys_days(ymd).time_since_epoch().count();
}

std::optional<LocalDay> next_day(LocalDay day) {
    if (day >= kLastDay) return std::nullopt;
    return day + 1;
}

std::optional<std::int64_t> resolve_local_time(const LocalZone& zone, LocalDay day, int hour) {
    if (!representable(day)) return std::nullopt;
    // Local seconds of the wall-clock time: day 1 at hour 2 is 86400 + 7200 = 93600.
    const auto r = zone.resolve(day * kSecondsPerDay + hour * 3600);
    switch (r.kind) {
        case LocalTimeResolution::Kind::Single:
            return r.earliest;
        case LocalTimeResolution::Kind::Ambiguous:
            // min keeps the earlier instant, whatever order the resolution gives the two in.
            return std::min(r.earliest, r.latest);
        case LocalTimeResolution::Kind::Skipped:
            return std::nullopt;
    }
    return std::nullopt;
}

TrackerNow tracker_now(std::chrono::system_clock::time_point instant, const LocalZone& zone) {
    TrackerNow now;
    now.instant = instant;
    // Floor rather than truncation: an instant half a second before the epoch gives -1, not 0.
    now.seconds = std::chrono::floor<std::chrono::seconds>(instant).time_since_epoch().count();
    now.today = floor_div(zone.to_local(now.seconds), kSecondsPerDay);
    // Outside the calendar this throws: an internal failure of the operation that asked.
    now.today_text = format_day(now.today);
    return now;
}

}  // namespace corvexa::tracker
