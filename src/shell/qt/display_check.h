#pragma once
// Qt's X platform ends the process with an abort when its display cannot be reached, before
// the program can say why; the shell asks first, so that the start fails as any other
// refused build does.
#include <optional>
#include <string>

namespace corvexa::shell::qt {

// Why the display that Qt is about to use cannot be reached, or none when it can (or when Qt
// is told to use another platform than X).
std::optional<std::string> unreachable_display();

}  // namespace corvexa::shell::qt
