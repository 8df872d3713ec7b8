#pragma once
// Calls the program's desktop commands the way the bridge does, with the Linux desktop's
// implementations installed, and waits for effects that arrive later.
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include "base/result.h"
#include "support/poll.h"

namespace corvexa::itest {

// Installs the Linux ports once, then runs the command's body with `args_json`.
Result<std::string> call_command(const std::string& name, const std::string& args_json);

using support::eventually;

// The harness's temporary folder for this run.
std::filesystem::path test_tmp();

}  // namespace corvexa::itest
