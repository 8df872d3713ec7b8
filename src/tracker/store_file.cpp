/*
 * Resolves the store's path and writes the store through the platform's atomic replace. At load,
 * it turns any unusable file into the default store after moving the file aside.
 */
#include "tracker/store_file.h"

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "platform/read_file.h"
#include "tracker/store_reader.h"

namespace corvexa::tracker {

namespace {

// Moves a store file that cannot be used out of the way, never over an earlier one.
void set_aside(const std::filesystem::path& path, std::int64_t now_seconds) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    const std::string base = path.string() + ".corrupt-" + std::to_string(now_seconds);
    // Tries base, then base-1 through base-99. Only an existing target moves on to the next name;
    // any other failure gives up and leaves the file where it is.
    for (int i = 0; i < 100; ++i) {
        const std::string target = i == 0 ? base : base + "-" + std::to_string(i);
        int err = 0;
        if (platform::move_without_replacing(path, target, &err)) return;
        if (err != EEXIST) return;
    }
}

}  // namespace

std::filesystem::path default_store_path() {
    auto folder = platform::program_data_dir();
    if (!folder) return kStoreFileName;
    (void)platform::create_private_folders(*folder);
    return *folder / kStoreFileName;
}

Result<void> save_store(const std::filesystem::path& path, const TrackerStore& store) {
    // A folder that cannot be made is reported by the write that follows.
    (void)platform::create_private_folders(path.parent_path());
    return platform::replace_data_file(path, tracker_store_file_text(store));
}

LoadedStore load_store(const std::filesystem::path& path, const std::string& today,
                       std::int64_t now_seconds) {
    int err = 0;
    auto text = platform::read_whole_file(path, &err);
    // A file is set aside only when it was read but did not parse, or could not be read for a
    // reason other than being absent. A missing file simply yields the default store.
    if (text) {
        if (auto parsed = parse_tracker_store(*text)) return {std::move(*parsed), true};
        set_aside(path, now_seconds);
    } else if (err != ENOENT) {
        set_aside(path, now_seconds);
    }
    return {TrackerStore{TrackerState::fresh(today), {}}, false};
}

}  // namespace corvexa::tracker
