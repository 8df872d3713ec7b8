#pragma once
// The per-user registration that starts the program when the user signs in.
#include <memory>
#include <string>

#include "base/result.h"

namespace corvexa::platform {

// Errors are the system's "<message> (os error N)" texts.
class AutostartEntry {
  public:
    virtual ~AutostartEntry() = default;

    // The running program's own executable path, as text.
    virtual Result<std::string> executable_path() = 0;

    // Registers `program` to start at sign-in, replacing an earlier registration. True when
    // the registration was written, false when writing it failed; an error only when the
    // place of registrations cannot be determined at all.
    virtual Result<bool> write(const std::string& program) = 0;

    // Removes the registration. True when one was removed, false when there was none or the
    // removal failed; an error only when the place cannot be determined at all.
    virtual Result<bool> remove() = 0;

    // Whether a registration is in force; an error when it cannot be read.
    virtual Result<bool> registered() = 0;
};

// The installed implementation; until one is installed, every operation fails as not
// supported.
std::shared_ptr<AutostartEntry> autostart_entry();
void install_autostart_entry(std::shared_ptr<AutostartEntry> impl);

}  // namespace corvexa::platform
