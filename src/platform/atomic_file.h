#pragma once
// Replacing a file so that readers see either the old content or the new one, never a part,
// and the new content survives a crash once the call has returned.
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace corvexa::platform {

// Who may read the file that replaces the target.
enum class NewFileAccess {
    Private,   // the user alone (0600): the data folder holds window titles
    Readable,  // the user writes it and everyone reads it (0644, whatever the umask)
    Default,   // what a new file gets by default (0666 less the umask): a file the user keeps
};

// The step a replacement failed at.
enum class ReplaceStep {
    Write,  // the new content could not be written beside the target
    Move,   // it could not be flushed to disk or moved over the target
};

// Writes all of `bytes` into "<target>.tmp" beside the target, flushes them to disk, moves
// the file over the target and flushes the folder's entry, so that after a crash the target
// holds the old content or the new one. Whatever lay at the temporary name (the leftover of a
// replacement cut off by a crash, or a link someone planted) is unlinked first, never written
// through, and so is a link at the target, which is replaced rather than followed.
// Replacements of one target within the program take turns, since they share the temporary
// name. On failure the target is left as it was and no temporary file stays; the error is the
// system's message and "(os error N)", and `failed_at`, when given, receives the step.
Result<void> replace_file_contents(const std::filesystem::path& target, std::string_view bytes,
                                   NewFileAccess access, ReplaceStep* failed_at = nullptr);

// The turn of one target, held for as long as this lives: replace_file_contents takes it
// around its work, so another replacement of the same target waits, and one of any other
// target never does (a write that hangs on one disk holds up no other file).
class ReplaceTurn {
  public:
    explicit ReplaceTurn(const std::filesystem::path& target);
    ~ReplaceTurn();
    ReplaceTurn(const ReplaceTurn&) = delete;
    ReplaceTurn& operator=(const ReplaceTurn&) = delete;

    struct Turn;  // one target's lock and how many hold or await it; kept by the source

  private:
    std::string key_;
    Turn* turn_;
};

// replace_file_contents for the program's own data files (private to the user), whose errors
// read alike: the write's message alone, the move's after "Atomic file replacement failed: ".
Result<void> replace_data_file(const std::filesystem::path& target, std::string_view bytes,
                               ReplaceStep* failed_at = nullptr);

// Moves `source` to `target` unless something is already there. The error is the system's
// message and "(os error N)"; `err`, when given, receives the errno (EEXIST: taken).
Result<void> move_without_replacing(const std::filesystem::path& source,
                                    const std::filesystem::path& target, int* err = nullptr);

}  // namespace corvexa::platform
