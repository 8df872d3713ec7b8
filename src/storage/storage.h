#pragma once
// The page's small key-value store: one pretty-printed JSON file per key in the storage
// folder, each save written to a temporary file and then moved over the entry file.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"

namespace corvexa {

// The storage folder, found anew on every call (so a change of APPDATA moves later
// operations) and created with its missing parents; a creation error is ignored.
std::filesystem::path storage_dir();

// The key reduced to its letters and digits of any script, '-' and '_'; may be empty.
std::string sanitize_storage_key(std::string_view key);

// The entry file of a reduced key.
std::string storage_entry_file_name(std::string_view reduced_key);

// Errors: "Write error: " or "Atomic file replacement failed: " followed by the cause. The
// entry is replaced as platform::replace_data_file does it, so saves of one key take turns
// and a failed save leaves no temporary file.
Result<void> storage_save(std::string_view key, const Json& value);

// None when there is no entry file; errors: "Read error: " or "Parse error: " followed by
// the cause. A failed load leaves the file as it was.
Result<std::optional<Json>> storage_load(std::string_view key);

// Removes every file of the storage folder; subfolders stay. Never fails.
void storage_wipe_all();

// The strict reader of entry files: exactly one JSON value, surrounded by nothing but JSON
// white space, nested at most 127 levels. The error is the reader's message with the line
// and column of the fault.
Result<Json> parse_storage_text(const std::string& text);

}  // namespace corvexa
