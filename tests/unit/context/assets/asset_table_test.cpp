// The asset lookup and the serving rule, over a table built here the way the generator does.
#include "context/assets/asset_table.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/asset_table_builder.h"

namespace corvexa::assets {
namespace {

using support::brotli_stream;

// Owns every buffer the table refers to: entries point into blobs, and the table is indexed over
// entries and slots, so all of them must live as long as table does.
struct TestTable {
    std::vector<std::string> keys;
    std::vector<std::vector<std::uint8_t>> blobs;
    std::vector<AssetEntry> entries;
    std::vector<std::uint16_t> slots;
    AssetTable table;

    // `files`: key -> content; keys mapped to the same content share one stored stream.
    explicit TestTable(const std::vector<std::pair<std::string, std::string>>& files,
                       const std::map<std::string, std::vector<std::uint8_t>>& raw = {}) {
        // Maps content to the index of its blob. try_emplace inserts only for the first key with a
        // given content: files {a:"x", b:"y", c:"x"} give blobs [x, y] and blob_of [0, 1, 0].
        std::map<std::string, std::size_t> by_content;
        std::vector<std::size_t> blob_of;
        for (const auto& [k, content] : files) {
            keys.push_back(k);
            auto [it, fresh] = by_content.try_emplace(content, blobs.size());
            // A raw override is used only when its key creates the blob; a later key with the same
            // content reuses that blob, whether raw or compressed.
            if (fresh) blobs.push_back(raw.count(k) ? raw.at(k) : brotli_stream(content));
            blob_of.push_back(it->second);
        }
        // Entries are built only after every blob exists, because push_back on blobs can move its
        // storage and leave earlier data() pointers dangling.
        for (std::size_t i = 0; i < keys.size(); ++i)
            entries.push_back({keys[i], blobs[blob_of[i]].data(), blobs[blob_of[i]].size()});
        table = support::index_assets(entries, slots, 16);
    }
};

std::string body(const std::optional<ServedAsset>& a) {
    return a ? std::string(a->body.begin(), a->body.end()) : "<none>";
}

const auto& kFiles = support::site_files();

// The first line proves the key exists. Each miss then differs from it in one way only: case,
// extension, leading slash, trailing slash, or the bare root and the empty path.
TEST(AssetTable, LookupIsExactWholePathAndCaseSensitive) {
    TestTable t(kFiles);
    EXPECT_NE(t.table.find("/assets/index-abc.js"), nullptr);
    for (const char* miss : {"/ASSETS/index-abc.js", "/assets/index-abc", "assets/index-abc.js",
                             "/assets/index-abc.js/", "/", ""})
        EXPECT_EQ(t.table.find(miss), nullptr) << miss;
}

TEST(AssetTable, IdenticalFilesShareOneStoredStream) {
    TestTable t(kFiles);
    // An equal data pointer shows that one stored stream is shared, not merely that the bytes are
    // equal.
    EXPECT_EQ(t.table.find("/icon.png")->data, t.table.find("/favicon.png")->data);
    EXPECT_EQ(body(serve_asset(t.table, "/icon.png")), body(serve_asset(t.table, "/favicon.png")));
}

TEST(ServeAsset, TriesThePathThenHtmlThenIndexThenThePage) {
    TestTable t(kFiles);
    // The empty path and "/" get the page, as does "/gallery", which has no file of its own.
    // Percent escapes are decoded before the lookup, so "%2F" and "%61" reach the same files as
    // "/" and "a".
    const std::pair<const char*, const char*> cases[] = {
        {"/", "<!DOCTYPE html><title>page</title>"},
        {"", "<!DOCTYPE html><title>page</title>"},
        {"/index.html", "<!DOCTYPE html><title>page</title>"},
        {"/assets/index-abc.js", "console.log(1)"},
        {"/about", "about page"},
        {"/docs", "docs page"},
        {"/gallery", "<!DOCTYPE html><title>page</title>"},
        {"/ASSETS/index-abc.js", "<!DOCTYPE html><title>page</title>"},
        {"/assets%2Findex-abc.js", "console.log(1)"},
        {"/%61bout", "about page"},
    };
    for (auto [path, want] : cases) EXPECT_EQ(body(serve_asset(t.table, path)), want) << path;
    auto js = serve_asset(t.table, "/assets/index-abc.js");
    EXPECT_EQ(js->content_type, "text/javascript; charset=utf-8");
    // The content type follows the file actually served, so "/gallery", answered by the page, is
    // typed as HTML.
    EXPECT_EQ(serve_asset(t.table, "/gallery")->content_type, "text/html; charset=utf-8");
    EXPECT_EQ(serve_asset(t.table, "/icon.png")->content_type, "image/png");
    EXPECT_EQ(serve_asset(t.table, "/assets/index-abc.css")->content_type,
              "text/css; charset=utf-8");
}

TEST(ServeAsset, AStreamThatDoesNotUnpackCountsAsMissing) {
    auto broken = brotli_stream("about page");
    // Half a stream cannot unpack, so "/about" falls through to the page as if about.html were not
    // there.
    broken.resize(broken.size() / 2);
    TestTable t(kFiles, {{"/about.html", broken}});
    EXPECT_EQ(body(serve_asset(t.table, "/about")), "<!DOCTYPE html><title>page</title>");
    // Bytes after a complete stream make it broken too.
    auto trailing = brotli_stream("about page");
    // One extra zero byte after a complete stream; unpack is checked directly on the entry, with
    // no fallback in between.
    trailing.push_back(0);
    TestTable t2(kFiles, {{"/about.html", trailing}});
    EXPECT_FALSE(unpack(*t2.table.find("/about.html")));
}

}  // namespace
}  // namespace corvexa::assets
