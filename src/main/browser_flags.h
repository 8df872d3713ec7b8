#pragma once
// The web view's switches, shared by the program's entry and the benchmarks' bare window so
// that both run the engine alike.
#include <string>

namespace corvexa {

// Keeps the page's timers and rendering at full rate while the widget is hidden or covered.
inline constexpr const char* kBrowserArgs =
    "--disable-background-timer-throttling --disable-renderer-backgrounding "
    "--disable-backgrounding-occluded-windows";

// Qt's Chromium flags: the same switches added to whatever the user set. Chromium refuses to
// start its sandbox as root; a normal user keeps it.
inline std::string chromium_flags(const char* user_flags, bool as_root) {
    std::string flags;
    if (user_flags && *user_flags) {
        flags = user_flags;
        flags += ' ';
    }
    flags += kBrowserArgs;
    if (as_root) flags += " --no-sandbox";
    return flags;
}

}  // namespace corvexa
