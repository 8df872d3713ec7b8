#include "commands/launcher.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "platform/launcher.h"

namespace corvexa {

namespace {

// Whether the code point starting at byte `i` is white space; a malformed sequence never is,
// so the trim stops there.
bool white_space_at(std::string_view s, std::size_t i, std::size_t& next) {
    auto len = static_cast<std::int32_t>(s.size());
    auto pos = static_cast<std::int32_t>(i);
    UChar32 c;
    U8_NEXT(s.data(), pos, len, c);
    next = static_cast<std::size_t>(pos);
    return c >= 0 && u_isUWhiteSpace(c);
}

// Likewise for the code point ending at byte `end`, never reaching back before `floor`.
bool white_space_before(std::string_view s, std::size_t floor, std::size_t end,
                        std::size_t& start) {
    auto pos = static_cast<std::int32_t>(end);
    UChar32 c;
    U8_PREV(s.data(), static_cast<std::int32_t>(floor), pos, c);
    start = static_cast<std::size_t>(pos);
    return c >= 0 && u_isUWhiteSpace(c);
}

}  // namespace

std::string trim_unicode_white_space(std::string_view text) {
    std::size_t begin = 0;
    for (std::size_t next = 0; begin < text.size() && white_space_at(text, begin, next);)
        begin = next;
    std::size_t end = text.size();
    for (std::size_t start = 0; end > begin && white_space_before(text, begin, end, start);)
        end = start;
    return std::string(text.substr(begin, end - begin));
}

Result<bool> launch_item(std::string_view path) {
    std::string trimmed = trim_unicode_white_space(path);
    if (trimmed.empty()) return false;
    if (auto started = platform::open_path(trimmed); !started)
        return make_error("Failed to spawn launcher: " + started.error());
    return true;
}

}  // namespace corvexa
