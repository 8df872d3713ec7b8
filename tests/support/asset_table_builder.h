#pragma once
// A table of embedded files built the way the generator builds the program's own: each file
// one Brotli stream, and a slot map found by trying seeds until no two keys share a slot.
// No test framework here: the fuzz targets use it too.
#include <brotli/encode.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "context/assets/asset_table.h"

namespace corvexa::support {

// `s` as one complete Brotli stream.
inline std::vector<std::uint8_t> brotli_stream(std::string_view s) {
    std::size_t n = BrotliEncoderMaxCompressedSize(s.size()) + 16;
    std::vector<std::uint8_t> out(n);
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, s.size(),
                               reinterpret_cast<const std::uint8_t*>(s.data()), &n, out.data()))
        std::abort();
    out.resize(n);
    return out;
}

// A small site: a page, its script and style, two icons with the same bytes, a folder's page
// and a page reached without ".html".
inline const std::vector<std::pair<std::string, std::string>>& site_files() {
    static const std::vector<std::pair<std::string, std::string>> files = {
        {"/index.html", "<!DOCTYPE html><title>page</title>"},
        {"/assets/index-abc.js", "console.log(1)"},
        {"/assets/index-abc.css", "body{}"},
        {"/icon.png", "\x89PNG-bytes"},
        {"/favicon.png", "\x89PNG-bytes"},
        {"/docs/index.html", "docs page"},
        {"/about.html", "about page"},
    };
    return files;
}

// The table over `entries` with `slot_count` slots (a power of two, more than the entries);
// `slots` receives the map. The entries, their bytes and `slots` must outlive the table.
inline assets::AssetTable index_assets(const std::vector<assets::AssetEntry>& entries,
                                       std::vector<std::uint16_t>& slots, std::size_t slot_count) {
    for (std::uint64_t seed = 0;; ++seed) {
        slots.assign(slot_count, 0);
        bool clash = false;
        for (std::size_t i = 0; i < entries.size() && !clash; ++i) {
            auto s = assets::asset_key_hash(entries[i].key, seed) & (slot_count - 1);
            clash = slots[s] != 0;
            slots[s] = static_cast<std::uint16_t>(i + 1);
        }
        if (!clash) return {entries.data(), entries.size(), slots.data(), slot_count, seed};
    }
}

}  // namespace corvexa::support
