#pragma once
// The tracker's records and their JSON forms: compact for the page (events and command
// answers), pretty with a two-blank indent for the store file. Members are always written,
// in declaration order.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace corvexa::tracker {

struct TrackerState {
    std::string date;  // the tracked local day, "%Y-%m-%d"
    std::uint64_t accumulatedSeconds = 0;
    std::uint64_t sessionCount = 0;
    bool isRunning = false;
    bool isPaused = false;
    // Seconds since the Unix epoch up to which running time has been counted; present only
    // while the tracker counts.
    std::optional<std::int64_t> currentSessionStartedAt;
    std::uint64_t workSeconds = 0;
    std::uint64_t gameSeconds = 0;
    std::uint64_t webSeconds = 0;
    std::uint64_t chatSeconds = 0;
    std::string currentApp;
    std::string currentTitle;

    // A fresh record for `today`: stopped, nothing counted.
    static TrackerState fresh(std::string today);

    bool operator==(const TrackerState&) const = default;
};

struct TrackerHistoryEntry {
    std::string date;
    std::uint64_t seconds = 0;
    std::uint64_t sessions = 0;

    bool operator==(const TrackerHistoryEntry&) const = default;
};

struct TrackerStore {
    TrackerState state;
    std::vector<TrackerHistoryEntry> history;  // newest first

    bool operator==(const TrackerStore&) const = default;
};

struct TrackerRollover {
    std::string previousDate;
    std::uint64_t previousSeconds = 0;
    std::string newDate;
    std::string formattedYesterday;

    bool operator==(const TrackerRollover&) const = default;
};

// "{hours}ч {minutes}м", both truncated, hours not wrapped at 24.
std::string format_hours_minutes(std::uint64_t seconds);

// Compact forms.
std::string tracker_state_json(const TrackerState& state);
std::string tracker_history_json(const std::vector<TrackerHistoryEntry>& history);
std::string tracker_rollover_json(const TrackerRollover& rollover);

// The store file's text: pretty, UTF-8, no final line break.
std::string tracker_store_file_text(const TrackerStore& store);

}  // namespace corvexa::tracker
