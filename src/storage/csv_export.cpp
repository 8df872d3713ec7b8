#include "storage/csv_export.h"

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "base/os_error.h"
#include "base/utf8.h"
#include "platform/atomic_file.h"
#include "platform/user_dirs.h"
#include "storage/storage.h"

namespace corvexa {

namespace fs = std::filesystem;

namespace {

bool exists(const std::optional<fs::path>& p) {
    std::error_code ec;
    return p && fs::exists(*p, ec);
}

std::uint64_t unix_seconds_now() {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    return secs < 0 ? 0 : static_cast<std::uint64_t>(secs);
}

// ".csv" in any case: the desktop takes "REPORT.CSV" for a CSV file too.
bool ends_with_csv(std::string_view s) {
    if (s.size() < 4) return false;
    std::string_view tail = s.substr(s.size() - 4);
    const char want[] = ".csv";
    for (std::size_t i = 0; i < 4; ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != want[i]) return false;
    }
    return true;
}

Error export_error(int err) {
    return make_error("Failed to export CSV: " + os_error_text(err));
}

}  // namespace

ExportFolder choose_export_folder() {
    platform::UserFolders candidates;
    const char* profile = std::getenv("USERPROFILE");
    if (profile && is_valid_utf8(profile)) {
        candidates.downloads = fs::path(profile) / "Downloads";
        candidates.desktop = fs::path(profile) / "Desktop";
    } else {
        candidates = platform::user_folders();
    }
    if (exists(candidates.downloads)) return {*candidates.downloads, false};
    if (exists(candidates.desktop)) return {*candidates.desktop, false};
    return {storage_dir(), true};
}

std::string default_export_name(std::uint64_t unix_seconds) {
    return "corvexa_export_" + std::to_string(unix_seconds) + ".csv";
}

std::string export_file_name(std::string_view given) {
    auto last = given.find_last_of("\\/");
    if (last != std::string_view::npos) return std::string(given.substr(last + 1));
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    if (given.size() >= 2 && letter(given[0]) && given[1] == ':') given.remove_prefix(2);
    return std::string(given);
}

Result<std::string> storage_export_csv(std::string_view content,
                                       const std::optional<std::string>& filename) {
    ExportFolder folder = choose_export_folder();
    std::string name;
    if (filename) {
        // A file name cannot hold a NUL; cut there and the file would get another name.
        if (filename->find('\0') != std::string::npos) return export_error(EINVAL);
        name = export_file_name(*filename);
    } else {
        name = default_export_name(unix_seconds_now());
    }
    // "", "." and ".." name the folder itself, which is no file to write.
    if (name.empty() || name == "." || name == "..") return export_error(EISDIR);
    // Only a CSV file comes out: a page could otherwise place a desktop entry or a script in
    // Downloads for the launcher to run. The ending also keeps every name clear of the storage
    // entries, their temporary files and the tracker's store when the export lands beside them.
    if (!ends_with_csv(name)) name += ".csv";
    fs::path path = folder.path / name;
    // A file of its own moved into place: whatever lies at the name, a link someone planted
    // included, is replaced and never written through.
    if (auto written =
            platform::replace_file_contents(path, content, platform::NewFileAccess::Default);
        !written)
        return make_error("Failed to export CSV: " + written.error());
    // A path as text; bytes that are not UTF-8 become U+FFFD.
    return utf8_lossy(path.native());
}

}  // namespace corvexa
