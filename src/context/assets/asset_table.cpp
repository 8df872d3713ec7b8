/*
 * Serves the embedded web UI. A request path is percent-decoded and expanded into up to four
 * candidate keys. Each candidate is looked up in the static hash table with a single slot probe.
 * The first entry whose Brotli stream decodes completely is returned, with a content type chosen
 * by its extension. Lookup allocates nothing, while unpacking builds a new vector for each
 * request.
 */
#include "context/assets/asset_table.h"

#include <brotli/decode.h>

#include "base/log.h"
#include "base/percent_decode.h"

namespace corvexa::assets {

// FNV-1a over the key's bytes, then a shift-multiply-shift finish so that the high bits reach the
// low bits, which find() keeps with its mask.
std::uint64_t asset_key_hash(std::string_view key, std::uint64_t seed) {
    std::uint64_t h = 14695981039346656037ull ^ seed;
    for (unsigned char c : key) {
        h ^= c;
        h *= 1099511628211ull;
    }
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    return h;
}

const AssetEntry* AssetTable::find(std::string_view path) const {
    if (slot_count == 0) return nullptr;
    // One probe and no chain. Because slot_count is a power of two, the mask keeps the hash's low
    // bits: with 16 slots, a hash ending in 0x2b lands in slot 11.
    std::uint16_t slot = slots[asset_key_hash(path, seed) & (slot_count - 1)];
    if (slot == 0) return nullptr;
    const AssetEntry& e = entries[slot - 1];
    // Another path that hashes to the same slot is turned away by the full key comparison.
    return e.key == path ? &e : nullptr;
}

std::optional<std::vector<std::uint8_t>> unpack(const AssetEntry& entry) {
    auto* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
    if (!state) return std::nullopt;
    std::vector<std::uint8_t> out;
    std::size_t avail_in = entry.size;
    const std::uint8_t* next_in = entry.data;
    BrotliDecoderResult r = BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT;
    std::uint8_t buf[64 * 1024];
    // Each round decodes up to 64 KiB into the buffer and appends it, so a 150 KiB file takes
    // three rounds. All input is given at once, so NEEDS_MORE_INPUT also ends the loop, and it is
    // not a success.
    while (r == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT) {
        std::size_t avail_out = sizeof buf;
        std::uint8_t* next_out = buf;
        r = BrotliDecoderDecompressStream(state, &avail_in, &next_in, &avail_out, &next_out,
                                          nullptr);
        out.insert(out.end(), buf, next_out);
    }
    BrotliDecoderDestroyInstance(state);
    // Only a complete stream counts; trailing bytes after it are a broken entry too.
    if (r != BROTLI_DECODER_RESULT_SUCCESS || avail_in != 0) return std::nullopt;
    return out;
}

std::string_view content_type_for(std::string_view path) {
    // Matching is case-sensitive: "logo.PNG" gets application/octet-stream.
    auto ends = [&](std::string_view ext) { return path.ends_with(ext); };
    if (ends(".html")) return "text/html; charset=utf-8";
    if (ends(".js") || ends(".mjs")) return "text/javascript; charset=utf-8";
    if (ends(".css")) return "text/css; charset=utf-8";
    if (ends(".png")) return "image/png";
    if (ends(".svg")) return "image/svg+xml";
    if (ends(".json")) return "application/json";
    if (ends(".ico")) return "image/x-icon";
    if (ends(".wasm")) return "application/wasm";
    return "application/octet-stream";
}

std::optional<ServedAsset> serve_asset(const AssetTable& table, std::string_view request_path) {
    std::string path = percent_decode(request_path);
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (path.empty()) path = "index.html";
    // For "/docs" the candidates are "/docs", "/docs.html", "/docs/index.html" and then
    // "/index.html", so an unknown path still gets the page when it is stored.
    const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html",
                                      "/index.html"};
    for (const auto& key : candidates) {
        const AssetEntry* e = table.find(key);
        if (!e) {
            logger("corvexa::shell::assets")->debug("asset not found: {}", key);
            continue;
        }
        auto body = unpack(*e);
        if (!body) {
            logger("corvexa::shell::assets")->debug("asset does not unpack: {}", key);
            continue;
        }
        return ServedAsset{key, content_type_for(key), std::move(*body)};
    }
    return std::nullopt;
}

}  // namespace corvexa::assets
