#pragma once
// Where the store file lies, how it is read at start-up and how it is written.
#include <cstdint>
#include <filesystem>

#include "base/result.h"
#include "tracker/tracker_records.h"

namespace corvexa::tracker {

inline constexpr const char* kStoreFileName = "tracker_store.json";

// "Corvexa/tracker_store.json" under the user's application-data root (the folder is
// created, private to the user, when missing); without a root, "tracker_store.json" in the
// current directory.
std::filesystem::path default_store_path();

// Writes the whole store through "tracker_store.json.tmp" beside the file, flushed to disk,
// then moves it over the file (platform::replace_data_file); readers see the old file or the
// new one, never a part of either.
Result<void> save_store(const std::filesystem::path& path, const TrackerStore& store);

struct LoadedStore {
    TrackerStore store;
    bool parsed = false;  // false: the default store for today
};

// Reads the store file; a missing, unreadable or invalid file gives the default store for
// `today`. A file that exists but cannot be used is first moved aside to
// "tracker_store.json.corrupt-<now_seconds>", so the save that follows never destroys it.
LoadedStore load_store(const std::filesystem::path& path, const std::string& today,
                       std::int64_t now_seconds);

}  // namespace corvexa::tracker
