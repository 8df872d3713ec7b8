#include "tracker/store_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/atomic_file.h"
#include "platform/read_file.h"
#include "tracker/store_reader.h"
#include "base/utf8.h"

namespace corvexa::tracker {

namespace {

// Creates the missing folders of `dir`, each private to the user (the folder holds window
// titles); failures are left for the write that follows to report.
void create_private_folders(const std::filesystem::path& dir) {
    if (dir.empty()) return;
    std::error_code ec;
    if (std::filesystem::is_directory(dir, ec)) return;
    create_private_folders(dir.parent_path() == dir ? std::filesystem::path() : dir.parent_path());
    ::mkdir(dir.c_str(), 0700);
}

// Moves a store file that cannot be used out of the way, never over an earlier one.
void set_aside(const std::filesystem::path& path, std::int64_t now_seconds) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return;
    const std::string base = path.string() + ".corrupt-" + std::to_string(now_seconds);
    for (int i = 0; i < 100; ++i) {
        const std::string target = i == 0 ? base : base + "-" + std::to_string(i);
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
            return;
        if (errno == EEXIST) continue;
        if (errno == EINVAL || errno == ENOSYS) {
            // A file system without the no-replace move: look first, then move.
            if (std::filesystem::exists(target, ec)) continue;
            if (::rename(path.c_str(), target.c_str()) == 0) return;
        }
        return;
    }
}

// The data root as the program maps it on this desktop (the storage files use the same):
// APPDATA when it is set, even empty (which makes the folder relative), and valid UTF-8; then
// the XDG data home; then ~/.local/share.
std::optional<std::filesystem::path> data_root() {
    if (const char* appdata = std::getenv("APPDATA"); appdata && is_valid_utf8(appdata))
        return std::filesystem::path(appdata);
    if (const char* xdg = std::getenv("XDG_DATA_HOME");
        xdg && *xdg && std::filesystem::path(xdg).is_absolute())
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "share";
    return std::nullopt;
}

}  // namespace

std::filesystem::path default_store_path() {
    auto root = data_root();
    if (!root) return kStoreFileName;
    const std::filesystem::path folder = *root / "Corvexa";
    create_private_folders(folder);
    return folder / kStoreFileName;
}

Result<void> save_store(const std::filesystem::path& path, const TrackerStore& store) {
    create_private_folders(path.parent_path());
    std::filesystem::path temp = path;
    temp.replace_extension("json.tmp");
    const std::string text = tracker_store_file_text(store);
    if (auto r = platform::write_file_contents(temp, text); !r) return r;
    return platform::atomic_replace_file(temp, path);
}

LoadedStore load_store(const std::filesystem::path& path, const std::string& today,
                       std::int64_t now_seconds) {
    int err = 0;
    auto text = platform::read_whole_file(path, &err);
    if (text) {
        if (auto parsed = parse_tracker_store(*text)) return {std::move(*parsed), true};
        set_aside(path, now_seconds);
    } else if (err != ENOENT) {
        set_aside(path, now_seconds);
    }
    return {TrackerStore{TrackerState::fresh(today), {}}, false};
}

}  // namespace corvexa::tracker
