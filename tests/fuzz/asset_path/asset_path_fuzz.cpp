// libFuzzer target for the asset lookup and the serving rule, over a small table built here the
// way the generator builds the real one (Brotli streams, a seed for a collision-free slot map),
// with a stream that does not unpack and one with bytes after its end. The input is a request
// path. Checked for every path:
// - the lookup finds exactly the table's keys, byte for byte, and nothing else;
// - serving always answers (the page is the last resort), with a key of the table whose stream
//   unpacks, the file's exact bytes, and the key's content type;
// - the answer is the one the rule gives, worked out here independently: percent-decode, drop
//   one leading "/", empty means "index.html", then path, path + ".html", path + "/index.html",
//   the page;
// - a path that decodes to something with a NUL or a ".." segment gets the page, as no key
//   holds either; and serving is deterministic.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "context/assets/asset_table.h"
#include "support/asset_table_builder.h"

namespace {

using namespace corvexa::assets;

[[noreturn]] void fail(const char* what, std::string_view path, std::string_view detail = {}) {
    std::fprintf(stderr, "asset path fuzz: %s: path \"%.*s\" %.*s\n", what,
                 static_cast<int>(path.size()), path.data(), static_cast<int>(detail.size()),
                 detail.data());
    std::abort();
}

struct File {
    std::string key;
    std::string content;
    enum { Good, Broken, Trailing } stream = Good;
};

// Keys that make the rule's steps matter: a folder page, a page reached without ".html", a
// name with a blank (reached as %20), a key holding a literal "%41" (reached only as %2541),
// keys sharing one stream, and two entries whose streams must not be served.
const std::vector<File> kFiles = [] {
    std::vector<File> files;
    for (const auto& [key, content] : corvexa::support::site_files())
        files.push_back({key, content});
    const File more[] = {
        {"/about", "about without extension"},
        {"/a b.svg", "<svg/>"},
        {"/%41.json", "{}"},
        {"/broken.js", "never served", File::Broken},
        {"/broken", "never served", File::Broken},
        {"/trailing.html", "never served", File::Trailing},
    };
    files.insert(files.end(), std::begin(more), std::end(more));
    return files;
}();

struct Table {
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<AssetEntry> entries;
    std::vector<std::uint16_t> slots;
    AssetTable table;
    std::map<std::string, std::optional<std::string>, std::less<>> model;  // none: must not serve

    Table() {
        blobs.reserve(kFiles.size());
        for (const auto& f : kFiles) {
            auto b = corvexa::support::brotli_stream(f.content);
            if (f.stream == File::Broken) b.resize(b.size() / 2);
            if (f.stream == File::Trailing) b.push_back(0);
            blobs.push_back(std::move(b));
            model[f.key] = f.stream == File::Good ? std::optional(f.content) : std::nullopt;
        }
        for (std::size_t i = 0; i < kFiles.size(); ++i)
            entries.push_back({kFiles[i].key, blobs[i].data(), blobs[i].size()});
        table = corvexa::support::index_assets(entries, slots, 32);
    }
};

const Table& table() {
    static const Table t;
    return t;
}

int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = static_cast<char>(c | 0x20);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// %XX in either case becomes its byte; any other "%" stays.
std::string decode(std::string_view s) {
    std::string out;
    std::size_t i = 0;
    while (i < s.size()) {
        if (s[i] == '%' && s.size() - i >= 3 && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 1]) << 4 | hex(s[i + 2])));
            i += 3;
        } else {
            out.push_back(s[i++]);
        }
    }
    return out;
}

std::string expected_key(const Table& t, std::string_view request) {
    std::string p = decode(request);
    if (!p.empty() && p[0] == '/') p.erase(0, 1);
    if (p.empty()) p = "index.html";
    for (const std::string& k : {"/" + p, "/" + p + ".html", "/" + p + "/index.html"}) {
        auto it = t.model.find(k);
        if (it != t.model.end() && it->second) return k;
    }
    return "/index.html";
}

bool has_dot_dot_segment(std::string_view p) {
    std::size_t start = 0;
    while (true) {
        auto end = p.find('/', start);
        if (p.substr(start, end == std::string_view::npos ? end : end - start) == "..") return true;
        if (end == std::string_view::npos) return false;
        start = end + 1;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const Table& t = table();
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    // The lookup is exact: found exactly when the path is a key, and then that very entry.
    const AssetEntry* e = t.table.find(path);
    const bool is_key = t.model.count(path) != 0;
    if (is_key != (e != nullptr)) fail("lookup disagrees with the key set", path);
    if (e && e->key != path) fail("lookup found another key", path, e->key);
    if (e && (e < t.entries.data() || e >= t.entries.data() + t.entries.size()))
        fail("lookup answered outside the table", path);

    auto served = serve_asset(t.table, path);
    if (!served) fail("no answer (the page is always there)", path);
    auto it = t.model.find(served->key);
    if (it == t.model.end()) fail("served a key outside the table", path, served->key);
    if (!it->second) fail("served an entry whose stream does not unpack", path, served->key);
    if (std::string_view(reinterpret_cast<const char*>(served->body.data()), served->body.size()) !=
        *it->second)
        fail("served bytes differ from the file", path, served->key);
    if (served->content_type != content_type_for(served->key) || served->content_type.empty())
        fail("content type is not the key's", path, served->key);

    const std::string want = expected_key(t, path);
    if (served->key != want)
        fail("rule gave another key", path, served->key + " instead of " + want);

    const std::string decoded = decode(path);
    if ((decoded.find('\0') != std::string::npos || has_dot_dot_segment(decoded)) &&
        served->key != "/index.html")
        fail("a NUL or '..' path got something other than the page", path, served->key);

    auto again = serve_asset(t.table, path);
    if (!again || again->key != served->key || again->body != served->body)
        fail("serving is not deterministic", path);
    return 0;
}
