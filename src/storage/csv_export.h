#pragma once
// `storage_export_csv`: writes a text the caller has already formatted as CSV into a file in
// the user's Downloads folder, else the Desktop, else the storage folder.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvexa {

struct ExportFolder {
    std::filesystem::path path;
    bool is_storage_folder = false;  // neither Downloads nor Desktop was there
};

// Chosen anew on every call: with `USERPROFILE` set (and valid UTF-8) its `Downloads`, else its
// `Desktop`; without it the desktop's own Downloads and Desktop folders; the first of the two
// that exists, else the storage folder. Downloads and Desktop are never created.
ExportFolder choose_export_folder();

// "corvexa_export_" followed by the seconds since the Unix epoch and ".csv".
std::string default_export_name(std::uint64_t unix_seconds);

// A given name's final component: everything up to its last "\" or "/" goes, and so does a
// leading drive (a letter and a colon). May come out empty, "." or "..", which name no file.
std::string export_file_name(std::string_view given);

// Writes `content` byte for byte into a new file moved over whatever had the name (never
// written through a link there; platform::replace_file_contents, so "<name>.tmp" beside it
// is the temporary file) and answers the file's path as text, or
// "Failed to export CSV: {e}". A name that does not end in ".csv" gets that ending.
Result<std::string> storage_export_csv(std::string_view content,
                                       const std::optional<std::string>& filename);

}  // namespace corvexa
