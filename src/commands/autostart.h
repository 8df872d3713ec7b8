#pragma once
// Starting the program when the user signs in: `set_autostart`, `set_autostart_default` and
// `get_autostart_status`.
#include "base/result.h"

namespace corvexa {

// enable: registers the running executable (its path lookup's failure answers that error text
// alone), else removes the registration. True when the operation succeeded, false when it
// did not (a removal with nothing registered included).
Result<bool> set_autostart(bool enable);

// Exactly set_autostart(true).
Result<bool> set_autostart_default();

// Whether a registration is in force. The registered path is not compared with the running
// executable's.
Result<bool> get_autostart_status();

}  // namespace corvexa
