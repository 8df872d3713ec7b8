#include "storage/storage.h"

#include <unicode/uchar.h>

#include <cerrno>
#include <cstdlib>

#include "base/json_depth.h"
#include "base/os_error.h"
#include "base/utf8.h"
#include "platform/atomic_file.h"
#include "platform/data_folder.h"
#include "platform/read_file.h"

namespace corvexa {

namespace fs = std::filesystem;

namespace {

constexpr const char* kFallbackFolder = ".corvexa_data";

// The tracker keeps its store as "tracker_store.json" in the same folder. A page key that
// reduces to this stem gets an entry name with a dot in it, which no reduced key can
// contain, so the page can neither overwrite nor read the tracker's history and no other
// key can reach the renamed entry.
constexpr std::string_view kTrackerStoreStem = "tracker_store";

bool kept_in_key(std::int32_t cp) {
    if (cp < 0x80)
        return (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9') ||
               cp == '-' || cp == '_';
    if (u_hasBinaryProperty(cp, UCHAR_ALPHABETIC)) return true;
    const auto cat = u_charType(cp);
    return cat == U_DECIMAL_DIGIT_NUMBER || cat == U_LETTER_NUMBER || cat == U_OTHER_NUMBER;
}

// The deepest nesting an entry file is read with.
constexpr int kMaxEntryDepth = 127;

// Line and column (both from 1, columns in bytes) of `offset`, as the reader counts them.
std::string position_text(const std::string& text, std::size_t offset) {
    std::size_t line = 1, column = 1;
    for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The offset of the first bracket that opens level 128. Only used after the reader stopped
// there, so everything before it is well-formed JSON and strings are the only trap.
std::size_t deep_bracket_offset(const std::string& text) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth == 128) return i;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return text.size();
}

// The library tags its messages with an exception id and leads with the position; the page
// gets the message, then where the fault is.
std::string reader_message(const char* what) {
    std::string_view s(what);
    if (!s.empty() && s.front() == '[') {
        if (auto end = s.find("] "); end != std::string_view::npos) s.remove_prefix(end + 2);
    }
    constexpr std::string_view lead = "parse error at ";
    if (s.rfind(lead, 0) == 0) {
        if (auto colon = s.find(": "); colon != std::string_view::npos) {
            const std::string_view where = s.substr(lead.size() - 3, colon - (lead.size() - 3));
            return std::string(s.substr(colon + 2)) + " " + std::string(where);
        }
    }
    return std::string(s);
}

}  // namespace

fs::path storage_dir() {
    fs::path dir;
    if (auto data = platform::program_data_dir()) {
        dir = *data;
    } else {
        std::error_code ec;
        fs::path cwd = fs::current_path(ec);
        dir = (ec ? fs::path(".") : cwd) / kFallbackFolder;
    }
    // An error is left to the first file operation to report.
    (void)platform::create_private_folders(dir);
    return dir;
}

std::string sanitize_storage_key(std::string_view key) {
    std::string out;
    out.reserve(key.size());
    for (std::size_t i = 0; i < key.size();) {
        const Utf8Char c = decode_utf8_at(key, i);
        if (c.valid && kept_in_key(static_cast<std::int32_t>(c.code_point)))
            out.append(key.substr(i, c.length));
        i += c.length;
    }
    return out;
}

std::string storage_entry_file_name(std::string_view reduced_key) {
    std::string stem(reduced_key);
    if (reduced_key == kTrackerStoreStem) stem += ".page";
    return stem + ".json";
}

Result<Json> parse_storage_text(const std::string& text) {
    // The reader would skip a byte order mark; an entry file never has one, and anything
    // before the value is a fault.
    if (text.rfind("\xEF\xBB\xBF", 0) == 0)
        return make_error(
            "syntax error while parsing value - unexpected byte order mark; "
            "expected '[', '{', or a literal at line 1, column 1");
    try {
        Json value = Json::parse(text, refuse_nesting_deeper_than(kMaxEntryDepth),
                                 /*allow_exceptions=*/true, /*ignore_comments=*/false);
        return value;
    } catch (const Json::parse_error& e) {
        return make_error(reader_message(e.what()));
    } catch (const JsonTooDeep&) {
        return make_error(
            "arrays and objects nested 128 levels deep; at most 127 levels are "
            "read at " +
            position_text(text, deep_bracket_offset(text)));
    } catch (const Json::exception& e) {
        return make_error(reader_message(e.what()));
    }
}

namespace {

// Whether `value` nests arrays and objects at least `limit` levels deep; looks no deeper.
bool nests_at_least(const Json& value, int limit) {
    if (!value.is_array() && !value.is_object()) return false;
    if (limit <= 1) return true;
    for (const auto& item : value)
        if (nests_at_least(item, limit - 1)) return true;
    return false;
}

}  // namespace

Result<void> storage_save(std::string_view key, const Json& value) {
    const fs::path dir = storage_dir();
    const std::string reduced = sanitize_storage_key(key);
    const fs::path entry = dir / storage_entry_file_name(reduced);

    // Every JSON value has a written form (the page's values come parsed, with valid UTF-8
    // and finite numbers), so the serialization step cannot fail here.
    // The reader takes 127 levels at most: an entry nested deeper would be written, answer
    // success, and never load again, and the value it replaced would be gone.
    if (nests_at_least(value, 128))
        return make_error(
            "Write error: arrays and objects nested 128 levels deep; at most 127 levels are "
            "stored");

    std::string bytes;
    bytes.reserve(128);
    bytes += to_json_pretty(value);

    platform::ReplaceStep step{};
    auto r = platform::replace_data_file(entry, bytes, &step);
    if (!r && step == platform::ReplaceStep::Write) return make_error("Write error: " + r.error());
    return r;
}

Result<std::optional<Json>> storage_load(std::string_view key) {
    const fs::path entry = storage_dir() / storage_entry_file_name(sanitize_storage_key(key));
    std::error_code ec;
    if (!fs::exists(entry, ec)) return std::optional<Json>{};
    auto text = platform::read_whole_file(entry);
    if (!text) return make_error("Read error: " + text.error());
    if (!is_valid_utf8(*text)) return make_error("Read error: stream did not contain valid UTF-8");
    auto parsed = parse_storage_text(*text);
    if (!parsed) return make_error("Parse error: " + parsed.error());
    return std::optional<Json>(std::move(*parsed));
}

void storage_wipe_all() {
    const fs::path dir = storage_dir();
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        // Only files go (a link to a folder is a file here); a folder stays with its contents.
        std::error_code kind_ec;
        if (it->symlink_status(kind_ec).type() == fs::file_type::directory) continue;
        std::error_code gone_ec;
        fs::remove(it->path(), gone_ec);
    }
}

}  // namespace corvexa
