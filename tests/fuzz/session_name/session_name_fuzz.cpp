// libFuzzer target for the process name recovered from an audio session identifier. The
// identifier comes from outside (a sound server client's own properties), so it may be any
// bytes. Checked for every input:
// - empty exactly when there is no ".exe", or when the piece before it, after the last path
//   separator, is only white space;
// - a name never holds a path separator, never begins or ends with white space, is valid
//   UTF-8 and is already lower case;
// - for ASCII input the name is exactly the trimmed, lower-cased piece (worked out here);
// - a name depends only on the text up to the first ".exe" after the last separator: a
//   folder put in front or any text after it leaves the name as it is.
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "media/name_tokens.h"
#include "media/text_case.h"

namespace {

using corvexa::lower_case;
using corvexa::media::process_name_from_session_id;

constexpr std::string_view kSeparators = "\\/|%:";

[[noreturn]] void fail(const char* what, std::string_view id, std::string_view name) {
    std::fprintf(stderr, "session name fuzz: %s: id \"%.*s\" name \"%.*s\"\n", what,
                 static_cast<int>(id.size()), id.data(), static_cast<int>(name.size()),
                 name.data());
    std::abort();
}

bool valid_utf8(std::string_view s) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    auto n = static_cast<std::int32_t>(s.size());
    for (std::int32_t i = 0; i < n;) {
        UChar32 c;
        U8_NEXT(p, i, n, c);
        if (c < 0) return false;
    }
    return true;
}

bool ends_in_white_space(std::string_view s) {
    if (s.empty()) return false;
    const auto* p = reinterpret_cast<const std::uint8_t*>(s.data());
    auto n = static_cast<std::int32_t>(s.size());
    UChar32 first, last;
    std::int32_t i = 0;
    U8_NEXT(p, i, n, first);
    std::int32_t j = n;
    U8_PREV(p, 0, j, last);
    return (first >= 0 && u_isUWhiteSpace(first)) || (last >= 0 && u_isUWhiteSpace(last));
}

bool is_ascii(std::string_view s) {
    for (unsigned char c : s)
        if (c >= 0x80) return false;
    return true;
}

// The ASCII white space of Unicode: tab, line feed, vertical tab, form feed, return, blank.
bool ascii_white(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string ascii_expected(std::string_view id) {
    auto at = id.find(".exe");
    if (at == std::string_view::npos) return {};
    std::string_view piece = id.substr(0, at);
    auto sep = piece.find_last_of(kSeparators);
    if (sep != std::string_view::npos) piece.remove_prefix(sep + 1);
    while (!piece.empty() && ascii_white(piece.front())) piece.remove_prefix(1);
    while (!piece.empty() && ascii_white(piece.back())) piece.remove_suffix(1);
    std::string out(piece);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view id(reinterpret_cast<const char*>(data), size);
    const std::string name = process_name_from_session_id(id);
    if (process_name_from_session_id(id) != name) fail("not deterministic", id, name);

    const auto at = id.find(".exe");
    if (at == std::string_view::npos) {
        if (!name.empty()) fail("a name without any .exe", id, name);
        return 0;
    }
    if (name.find_first_of(kSeparators) != std::string::npos)
        fail("name holds a separator", id, name);
    if (ends_in_white_space(name)) fail("name begins or ends with white space", id, name);
    if (!valid_utf8(name)) fail("name is not valid UTF-8", id, name);
    if (lower_case(name) != name) fail("name is not lower case", id, name);
    if (is_ascii(id) && name != ascii_expected(id))
        fail("ASCII name differs", id, ascii_expected(id));

    // Only the piece before the first ".exe" counts, after its last separator.
    std::string moved = "c:\\program files\\" + std::string(id) + "%more:text|x.exe";
    if (process_name_from_session_id(moved) != name)
        fail("name depends on its surroundings", id, name);
    return 0;
}
