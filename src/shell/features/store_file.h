#pragma once
// Reading and replacing one key-value store file. A save never leaves a half-written file:
// the new content goes to a temporary file beside it, which then replaces the old one.
#include <filesystem>
#include <optional>
#include <string>

#include "base/json.h"
#include "base/result.h"

namespace corvexa::shell {

// The object the file holds; an empty object when the file does not exist; an error when it
// cannot be read or does not hold one JSON object.
Result<Json> read_store_file(const std::filesystem::path& file);

// Writes `content` (an object) to `file` through a temporary file "<file>.tmp" and a rename
// (platform::replace_data_file), creating the folder (owner only) when it is missing. The
// caller keeps one writer per file.
Result<void> write_store_file(const std::filesystem::path& file, const Json& content);

}  // namespace corvexa::shell
