/*
 * Repairs UTF-8 with ICU's U8_NEXT, copying each well-formed character and writing U+FFFD's three
 * bytes for each sequence it reports ill-formed.
 */
#include "base/utf8_lossy.h"

#include <unicode/utf8.h>

#include <cstdint>

namespace corvexa {

std::string utf8_lossy(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    auto len = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < len;) {
        std::int32_t start = i;
        UChar32 c;
        // i advances past the sequence even when it is ill-formed.
        U8_NEXT(s.data(), i, len, c);
        if (c < 0)
            out += "\xEF\xBF\xBD";
        else
            out.append(s.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
    }
    return out;
}

}  // namespace corvexa
