/*
 * Turns a session's picture stream into a data URL and keeps the latest one in a single-entry
 * cache. The picture is read in chunks up to kMaxThumbnailBytes, its type is taken from leading
 * bytes or the declared content type, and the bytes are base64-encoded. The cache holds one key
 * and its URL behind a Guarded, so a lookup hits only for the last key stored.
 */
#include "media/thumbnail.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "media/guarded.h"
#include "media/text_case.h"

namespace corvexa::media {

namespace {

// Empty until the first store, and emptied again whenever a failed read is stored.
struct CacheEntry {
    std::optional<std::pair<std::string, std::string>> entry;  // key, data URL
};

Guarded<CacheEntry>& thumbnail_cache() {
    static auto* cache = new Guarded<CacheEntry>();
    return *cache;
}

bool starts_with_bytes(const std::vector<std::uint8_t>& b, std::size_t at, const char* sig,
                       std::size_t n) {
    return b.size() >= at + n && std::memcmp(b.data() + at, sig, n) == 0;
}

}  // namespace

std::string sniff_picture_type(const std::vector<std::uint8_t>& b,
                               const std::optional<std::string>& content_type) {
    if (starts_with_bytes(b, 0, "\x89PNG", 4)) return "image/png";
    // A WEBP match needs both the first four bytes and bytes eight to eleven.
    if (b.size() >= 12 && starts_with_bytes(b, 0, "RIFF", 4) && starts_with_bytes(b, 8, "WEBP", 4))
        return "image/webp";
    if (starts_with_bytes(b, 0, "GIF8", 4)) return "image/gif";
    if (starts_with_bytes(b, 0, "BM", 2)) return "image/bmp";
    if (starts_with_bytes(b, 0, "\xFF\xD8\xFF", 3)) return "image/jpeg";
    // Without a recognized signature, a declared type is used only if it starts with "image/"
    // after trimming; anything else falls back to image/jpeg.
    if (content_type) {
        std::string t = trim_white_space(*content_type);
        if (t.compare(0, 6, "image/") == 0) return t;
    }
    return "image/jpeg";
}

// Standard padded base64. A one-byte tail 0x4D gives v = 0x4D0000 and indices 19 and 16, so the
// output is "TQ==". A two-byte tail gives three characters and one '='.
std::string base64_encode(const std::vector<std::uint8_t>& b) {
    static const char* abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((b.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 3 <= b.size(); i += 3) {
        std::uint32_t v = (std::uint32_t(b[i]) << 16) | (std::uint32_t(b[i + 1]) << 8) | b[i + 2];
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += abc[(v >> 6) & 63];
        out += abc[v & 63];
    }
    if (std::size_t rest = b.size() - i; rest > 0) {
        std::uint32_t v = std::uint32_t(b[i]) << 16;
        if (rest == 2) v |= std::uint32_t(b[i + 1]) << 8;
        out += abc[(v >> 18) & 63];
        out += abc[(v >> 12) & 63];
        out += rest == 2 ? abc[(v >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::optional<std::string> read_thumbnail_data_url(platform::PictureSource& source) {
    auto opened = source.open();
    if (!opened || !*opened) return std::nullopt;
    platform::PictureStream& stream = **opened;
    // An unknown size counts as 0 and only affects the reservation. A declared size over the limit
    // gives no URL.
    std::uint64_t size = stream.size().value_or(0);
    if (size > kMaxThumbnailBytes) return std::nullopt;
    auto content_type = stream.content_type();

    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(size));
    std::size_t total = 0;
    // Reading stops at the limit or at an empty or failed chunk, so a stream longer than its
    // declared size is cut at kMaxThumbnailBytes.
    while (total < kMaxThumbnailBytes) {
        auto chunk = stream.read(kThumbnailChunk);
        if (!chunk || chunk->empty()) break;
        std::size_t take = std::min<std::size_t>(chunk->size(), kMaxThumbnailBytes - total);
        bytes.insert(bytes.end(), chunk->begin(),
                     chunk->begin() + static_cast<std::ptrdiff_t>(take));
        total += take;
    }
    // Reading zero bytes means no picture, not an empty data URL.
    if (total == 0) return std::nullopt;
    return "data:" + sniff_picture_type(bytes, content_type) + ";base64," + base64_encode(bytes);
}

std::optional<std::string> cached_thumbnail(const std::string& key) {
    auto hit = thumbnail_cache().with([&](CacheEntry& c) -> std::optional<std::string> {
        if (c.entry && c.entry->first == key) return c.entry->second;
        return std::nullopt;
    });
    // Folds the guard's own result and a cache miss into a single none.
    return hit ? *hit : std::nullopt;
}

// Storing none empties the entry, so the next lookup for that key misses and the picture is read
// again.
void store_thumbnail(const std::string& key, const std::optional<std::string>& data_url) {
    thumbnail_cache().with([&](CacheEntry& c) {
        if (data_url)
            c.entry.emplace(key, *data_url);
        else
            c.entry.reset();
        return true;
    });
}

}  // namespace corvexa::media
