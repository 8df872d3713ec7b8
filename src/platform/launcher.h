#pragma once
// Opening a path the way a double click would: a web address in the browser, a document in
// its application, a folder in the file manager.
#include <memory>
#include <string>

#include "base/result.h"

namespace corvexa::platform {

class Launcher {
  public:
    virtual ~Launcher() = default;
    // Starts the desktop's opener for `path` and returns without waiting for it. The error is
    // the start failure in the "<message> (os error N)" form; what the opener then makes of
    // the path is its own business.
    virtual Result<void> open(const std::string& path) = 0;
};

// Opens `path` with the installed launcher; until one is installed, every open fails as not
// supported.
Result<void> open_path(const std::string& path);
void install_launcher(std::shared_ptr<Launcher> impl);

}  // namespace corvexa::platform
