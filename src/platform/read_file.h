#pragma once
#include <filesystem>
#include <string>

#include "base/result.h"

namespace corvexa::platform {

// Reads a whole file with read(), so that a folder in the way fails as "Is a directory".
// Errors are the errno form; `err`, when given, receives the errno of a failure.
Result<std::string> read_whole_file(const std::filesystem::path& path, int* err = nullptr);

}  // namespace corvexa::platform
