#pragma once
// Replacing a file so that readers see either the old content or the new one, never a part,
// and the new content survives a crash once the call has returned.
#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace corvexa::platform {

// Moves `source` over `target`, replacing it: the source's data is flushed to disk, then it
// is renamed over the target and the folder's entry is flushed. On failure the error is
// "Atomic file replacement failed: " followed by the system's message and "(os error N)";
// nothing is cleaned up, so the source stays where it was.
Result<void> atomic_replace_file(const std::filesystem::path& source,
                                 const std::filesystem::path& target);

// Creates or truncates `path` (new files readable by the user only, since the data folder
// holds window titles) and writes all of `bytes`. The error is the system's message and
// "(os error N)" alone, so that each caller can put its own phrase before it. A file that
// could not be written whole is removed: every caller writes a temporary file.
Result<void> write_file_contents(const std::filesystem::path& path, std::string_view bytes);

// Creates or truncates `path` with the permissions a new file gets by default and writes
// all of `bytes`; for files the user keeps (an export). The error is the system's message and
// "(os error N)"; what was written before a failure stays.
Result<void> write_whole_file(const std::filesystem::path& path, std::string_view bytes);

// Moves `source` to `target` unless something is already there. The error is the system's
// message and "(os error N)"; `err`, when given, receives the errno (EEXIST: taken).
Result<void> move_without_replacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target, int* err = nullptr);

}  // namespace corvexa::platform
