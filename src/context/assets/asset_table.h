#pragma once
// The web UI travels inside the program: every built file is stored as one Brotli stream and
// found by its exact request path. The table is generated at build time.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvexa::assets {

struct AssetEntry {
    std::string_view key;      // the request path, with its leading "/"
    const std::uint8_t* data;  // one complete Brotli stream
    std::size_t size;
};

// A static map from request path to stored stream. Lookup hashes the key with the table's
// seed into a slot; a slot holds an entry index + 1 (0: empty). No allocation.
struct AssetTable {
    const AssetEntry* entries = nullptr;
    std::size_t entry_count = 0;
    const std::uint16_t* slots = nullptr;
    std::size_t slot_count = 0;  // a power of two
    std::uint64_t seed = 0;

    // The stored entry whose key equals `path` byte for byte, or null.
    const AssetEntry* find(std::string_view path) const;
};

// FNV-1a over the key, mixed with the seed; shared by the generator and the lookup.
std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed);

// The program's own table (generated from the built web UI).
const AssetTable& embedded_assets();

// The program's window icon, a PNG file at the usual large-icon size (empty when none).
std::span<const std::uint8_t> window_icon_png();

// Unpacks a stored stream; none when it is not a complete, valid Brotli stream.
std::optional<std::vector<std::uint8_t>> unpack(const AssetEntry& entry);

// The content type of a file by its path's extension.
std::string_view content_type_for(std::string_view path);

struct ServedAsset {
    std::string key;
    std::string_view content_type;
    std::vector<std::uint8_t> body;
};

// The serving rule for a request path of the application's own origin: percent-decode, drop
// the leading "/" (empty means "index.html"), then try the path, path + ".html",
// path + "/index.html", and finally the page itself; a stream that does not unpack is missed.
std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path);

}  // namespace corvexa::assets
