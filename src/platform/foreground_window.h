#pragma once
// What the user is doing right now: the foreground window's title, the file name of the
// process that owns it, that process's id, and the whole seconds since the last keyboard or
// mouse input, judged against an idle threshold the caller gives.
//
// The desktop answers a few raw questions (ForegroundProbe); the rules that turn the answers
// into a snapshot live here, so that they hold whichever desktop answers.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace corvexa::platform {

struct ActiveWindowInfo {
    std::string title;
    std::string appName;
    std::uint32_t pid = 0;
    bool hasData = false;
    bool isIdle = false;
    std::uint64_t idleSeconds = 0;
};

// The compact JSON object of a snapshot, keys in field order.
std::string active_window_info_json(const ActiveWindowInfo& info);

// Two readings of a 32-bit millisecond counter: now and at the last user input.
struct InputTicks {
    std::uint32_t now = 0;
    std::uint32_t last_input = 0;
};

// A window of the desktop, as the probe names it.
using WindowRef = std::uint32_t;

// What the probe answers for one snapshot, before the process's name is looked up.
struct ProbeReadings {
    std::optional<InputTicks> ticks;
    std::optional<WindowRef> window;
    std::string title;      // empty without a window
    std::uint32_t pid = 0;  // 0 without a window
    // Set when the probe has named the owner itself (it keeps the name of a window's
    // process); otherwise the snapshot asks process_image_name for the pid.
    bool named = false;
    std::optional<std::string> image_name;
};

class ForegroundProbe {
  public:
    virtual ~ForegroundProbe() = default;

    // The input counter, the foreground window, its title and its owner's pid together; a
    // desktop that can ask its questions at once overrides this, the default asks them one
    // after another.
    virtual ProbeReadings read_foreground();

    // The input counter, or none when the desktop cannot tell.
    virtual std::optional<InputTicks> input_ticks() = 0;
    // The window that has the user's focus, or none.
    virtual std::optional<WindowRef> foreground_window() = 0;
    // Appends the window's title, already cut and converted (see append_window_title);
    // appends nothing when it has none or it cannot be read.
    virtual void window_title(WindowRef window, std::string& out) = 0;
    // The id of the process that owns the window, 0 when unknown.
    virtual std::uint32_t window_pid(WindowRef window) = 0;
    // The executable's file name for a process id (see process_image_name.h).
    virtual std::optional<std::string> process_image_name(std::uint32_t pid) = 0;
    // Called once as the program quits (it ends without running destructors): removes what
    // the probe put in the user's session that would outlive the program.
    virtual void on_quit() {}
};

// Whole seconds between the two readings, in the counter's own wrapping arithmetic, so a
// wrap between the last input and now still gives the true difference.
std::uint64_t idle_seconds_between(InputTicks ticks);

// The snapshot. Never fails: whatever the probe cannot answer stays at its empty value.
ActiveWindowInfo query_active_window(ForegroundProbe& probe, std::uint64_t idle_threshold_secs);

// Titles are kept to what a 512-unit UTF-16 buffer with its terminator holds.
inline constexpr std::size_t kTitleMaxUtf16Units = 511;

enum class TitleEncoding {
    Utf8,    // invalid sequences become U+FFFD
    Latin1,  // ISO 8859-1; the C1 control bytes, which it does not define, become U+FFFD
};

// Appends `bytes` as UTF-8, cut after kTitleMaxUtf16Units UTF-16 units; a character that
// needs two units but finds only one left is cut in half and shows as U+FFFD.
void append_window_title(std::string& out, std::string_view bytes, TitleEncoding encoding);

}  // namespace corvexa::platform
