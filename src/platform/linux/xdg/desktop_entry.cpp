#include "platform/linux/xdg/desktop_entry.h"

namespace corvexa::platform::linux_desktop {

std::string_view trim_blanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

void for_each_key_line(std::string_view text, const KeyLine& line) {
    std::string_view group;
    while (!text.empty()) {
        auto eol = text.find('\n');
        std::string_view l = trim_blanks(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view() : text.substr(eol + 1);
        if (l.empty() || l.front() == '#') continue;
        if (l.front() == '[') {
            group = l;
            continue;
        }
        auto eq = l.find('=');
        if (eq == std::string_view::npos) continue;
        line(group, trim_blanks(l.substr(0, eq)), trim_blanks(l.substr(eq + 1)));
    }
}

std::string desktop_exec_value(std::string_view program) {
    // The reader undoes these layers in the opposite order: string escapes, field codes,
    // then the quoting of the argument.
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
        quoted += c;
    }
    quoted += '"';

    std::string out;
    out.reserve(quoted.size() + 8);
    for (char c : quoted) {
        switch (c) {
            case '%':
                out += "%%";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                out += c;
        }
    }
    return out;
}

std::string autostart_entry_text(std::string_view program) {
    return "[Desktop Entry]\nType=Application\nName=Corvexa\nExec=" + desktop_exec_value(program) +
           "\n";
}

bool desktop_entry_hidden(std::string_view text) {
    bool hidden = false;
    for_each_key_line(text,
                      [&](std::string_view group, std::string_view key, std::string_view value) {
                          if (group == "[Desktop Entry]" && key == "Hidden")
                              hidden = value == "true";
                      });
    return hidden;
}

}  // namespace corvexa::platform::linux_desktop
