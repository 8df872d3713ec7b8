#pragma once
// The desktop entry file that registers the program for the desktop's autostart.
#include <functional>
#include <string>
#include <string_view>

namespace corvexa::platform::linux_desktop {

inline constexpr const char* kAutostartFileName = "Corvexa.desktop";

// A line of a key=value file (a desktop entry, the user's folder list) without the blanks
// around it, a CR of a CRLF line ending included.
std::string_view trim_blanks(std::string_view s);

// Calls `line` with each key=value line of such a file: the group header above it
// ("[Desktop Entry]"; empty before any), the key and the value, each without the blanks
// around it. Empty lines, comments and lines without "=" are skipped.
using KeyLine =
    std::function<void(std::string_view group, std::string_view key, std::string_view value)>;
void for_each_key_line(std::string_view text, const KeyLine& line);

// `program` as the whole value of an Exec key: one quoted argument (double quote, backquote,
// dollar sign and backslash escaped inside the quotes), "%" written "%%" so that no field code
// is read into it, then the escapes every string value takes (backslash, line breaks, tab).
std::string desktop_exec_value(std::string_view program);

// The autostart entry that starts `program` with no arguments.
std::string autostart_entry_text(std::string_view program);

// Whether the entry's [Desktop Entry] group says Hidden=true: the desktop then treats the
// entry as deleted.
bool desktop_entry_hidden(std::string_view text);

}  // namespace corvexa::platform::linux_desktop
