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

// Creates `path` anew (readable by the user only, since the data folder holds window titles)
// and writes all of `bytes`. Whatever lay at the name before is unlinked first, so a link
// planted there is removed, never written through. The error is the system's message and
// "(os error N)" alone, so that each caller can put its own phrase before it. A file that
// could not be written whole is removed: every caller writes a temporary file.
Result<void> write_file_contents(const std::filesystem::path& path, std::string_view bytes);

// Writes all of `bytes` into a new file of its own beside `target` (with the permissions a new
// file gets by default: for files the user keeps, an export) and moves it over whatever is at
// `target`, which is replaced and never written through. The error is the system's message
// and "(os error N)"; on failure the target is left as it was and no temporary file stays.
Result<void> replace_with_new_file(const std::filesystem::path& target, std::string_view bytes);

// Moves `source` to `target` unless something is already there. The error is the system's
// message and "(os error N)"; `err`, when given, receives the errno (EEXIST: taken).
Result<void> move_without_replacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target, int* err = nullptr);

}  // namespace corvexa::platform
