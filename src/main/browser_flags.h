#pragma once
// The web view's switches, shared by the program's entry and the benchmarks' bare window so
// that both run the engine alike.
#include <cstdlib>
#include <optional>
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

// A variable of the web view's environment that could not be set, and the value it was to get.
struct EnvironmentFailure {
    const char* name;
    std::string value;
};

// The web view's environment, set before the toolkit starts: the switches under the variable
// the program has always set for its web view, and Qt's Chromium flags (see chromium_flags),
// which our engine reads.
inline std::optional<EnvironmentFailure> set_web_view_environment(bool as_root) {
    if (::setenv("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", kBrowserArgs, 1) != 0)
        return EnvironmentFailure{"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", kBrowserArgs};
    std::string flags = chromium_flags(std::getenv("QTWEBENGINE_CHROMIUM_FLAGS"), as_root);
    if (::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1) != 0)
        return EnvironmentFailure{"QTWEBENGINE_CHROMIUM_FLAGS", std::move(flags)};
    return std::nullopt;
}

}  // namespace corvexa
