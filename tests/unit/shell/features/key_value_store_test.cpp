/*
 * Exercises KeyValueStores, which keeps JSON objects read from bare file names in one data folder,
 * each under a numeric id. load hands back the id, and get, set and save act through it; load's
 * boolean makes every set write the file at once. Loading a name again returns the same id without
 * rereading the file. A file that is not one JSON object fails the load and stays untouched, and
 * names that leave the folder are refused. Saves racing from several threads must leave one whole
 * file with no temporary beside it.
 */
#include "shell/features/key_value_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <thread>
#include <vector>

#include "store_folder.h"

namespace corvexa::shell {
namespace {

namespace fs = std::filesystem;
using testing::StoreTest;

TEST_F(StoreTest, AMissingFileIsAnEmptyStoreAndTheFirstSaveCreatesIt) {
    KeyValueStores stores(folder);
    // false turns off auto-save, which is why the file is still absent right after the set below.
    auto rid = stores.load("notifications.json", false);
    ASSERT_TRUE(rid) << rid.error();
    // get yields an expected of an optional: the outer part succeeds for a known id, and the inner
    // one is empty for a missing key.
    auto v = stores.get(*rid, "dnd");
    ASSERT_TRUE(v);
    EXPECT_FALSE(v->has_value());
    EXPECT_FALSE(fs::exists(folder)) << "loading alone writes nothing";

    ASSERT_TRUE(stores.set(*rid, "dnd", true));
    EXPECT_FALSE(fs::exists(folder / "notifications.json")) << "no auto-save was asked for";
    ASSERT_TRUE(stores.save(*rid));
    EXPECT_EQ(read_json("notifications.json"), (Json{{"dnd", true}}));
    // The folder and file are the user's alone; no temporary file is left beside it.
    struct stat st{};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    // The first save created the folder with mode 0700 and the file with mode 0600.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    ASSERT_EQ(stat((folder / "notifications.json").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(fs::exists(folder / "notifications.json.tmp"));
}

TEST_F(StoreTest, AFileThatIsNotOneJsonObjectFailsTheLoadAndStaysAsItWas) {
    KeyValueStores stores(folder);
    // The cases are an unfinished object, empty text, an array, a number, and an object with text
    // after it; each must fail.
    for (const std::string text : {"{\"notifications\": [", "", "[1,2]", "42", "{} trailing"}) {
        write("notifications.json", text);
        auto rid = stores.load("notifications.json", true);
        EXPECT_FALSE(rid) << "content: " << text;
        // The failed load left the file's bytes exactly as written.
        EXPECT_EQ(read("notifications.json"), text);
    }
    // A failed load is not remembered: once the file is sound it loads.
    write("notifications.json", R"({"dnd": true, "notifications": [{"id": "n1"}]})");
    // The same name now succeeds, so no earlier failure was cached.
    auto rid = stores.load("notifications.json", true);
    ASSERT_TRUE(rid) << rid.error();
    auto v = stores.get(*rid, "notifications");
    ASSERT_TRUE(v && v->has_value());
    EXPECT_EQ(**v, Json::array({{{"id", "n1"}}}));
}

TEST_F(StoreTest, AFolderInThePlaceOfTheFileFailsTheLoad) {
    // A directory stands where the file should be, so the load cannot read it.
    fs::create_directories(folder / "notifications.json");
    KeyValueStores stores(folder);
    EXPECT_FALSE(stores.load("notifications.json", true));
}

TEST_F(StoreTest, OneStorePerNameLoadedOnce) {
    write("a.json", R"({"k": 1})");
    KeyValueStores stores(folder);
    auto first = stores.load("a.json", true);
    ASSERT_TRUE(first);
    // The file changes behind the store's back: the store keeps what it read.
    write("a.json", R"({"k": 2})");
    // The second load returns the first id and ignores the new file contents.
    auto second = stores.load("a.json", true);
    ASSERT_TRUE(second);
    EXPECT_EQ(*first, *second);
    // The value is still 1, from the first read.
    EXPECT_EQ(**stores.get(*second, "k"), 1);
    auto other = stores.load("b.json", true);
    ASSERT_TRUE(other);
    // A different name gets its own id and its own empty object.
    EXPECT_NE(*other, *first);
    EXPECT_FALSE(stores.get(*other, "k")->has_value());
}

TEST_F(StoreTest, AutoSaveWritesEveryChangeAndKeepsOtherKeys) {
    write("n.json", R"({"keep": "me"})");
    KeyValueStores stores(folder);
    auto rid = stores.load("n.json", true);
    ASSERT_TRUE(rid);
    // With auto-save on, this one set rewrites the whole object, keeping the key read from disk.
    ASSERT_TRUE(stores.set(*rid, "notifications", Json::array({1.5, "x", nullptr})));
    EXPECT_EQ(read_json("n.json"),
              (Json{{"keep", "me"}, {"notifications", Json::array({1.5, "x", nullptr})}}));
}

TEST_F(StoreTest, NamesThatReachOutsideTheFolderAreRefused) {
    KeyValueStores stores(folder);
    // The names are empty, dot, dot-dot, a parent path, an absolute path, a subfolder, and one
    // with an embedded NUL.
    for (const std::string& name :
         std::vector<std::string>{"", ".", "..", "../escape.json", "/tmp/abs.json", "sub/x.json",
                                  std::string("a\0b", 3)}) {
        EXPECT_FALSE(stores.load(name, true)) << name;
    }
    // Nothing was written as escape.json in root.
    EXPECT_FALSE(fs::exists(root / "escape.json"));
}

TEST_F(StoreTest, WithoutADataFolderEveryLoadFails) {
    // With no data folder there is nowhere to read from, so even a plain name fails.
    KeyValueStores stores(std::nullopt);
    EXPECT_FALSE(stores.load("notifications.json", true));
}

TEST_F(StoreTest, UnknownIdsAreRefused) {
    KeyValueStores stores(folder);
    // Id 7 was never issued by this object.
    EXPECT_FALSE(stores.get(7, "k"));
    EXPECT_FALSE(stores.set(7, "k", 1));
    EXPECT_FALSE(stores.save(7));
}

TEST_F(StoreTest, OverlappingSavesLeaveOneWholeFile) {
    KeyValueStores stores(folder);
    auto rid = stores.load("n.json", true);
    ASSERT_TRUE(rid);
    // Several writers at once, each carrying a whole list, as the page's unawaited persists do.
    std::vector<std::thread> writers;
    // Four threads each run six rounds, setting a fresh 50-item list and then saving it.
    for (int t = 0; t < 4; ++t) {
        writers.emplace_back([&, t] {
            for (int i = 0; i < 6; ++i) {
                Json list = Json::array();
                for (int k = 0; k < 50; ++k) list.push_back({{"writer", t}, {"n", i}, {"k", k}});
                ASSERT_TRUE(stores.set(*rid, "notifications", list));
                ASSERT_TRUE(stores.save(*rid));
            }
        });
    }
    for (auto& w : writers) w.join();
    // Whichever save finished last, the file holds the in-memory list whole: exactly 50 entries,
    // not a mix or a cut-off write.
    const Json on_disk = read_json("n.json");
    EXPECT_EQ(on_disk["notifications"], **stores.get(*rid, "notifications"));
    EXPECT_EQ(on_disk["notifications"].size(), 50u);
    EXPECT_FALSE(fs::exists(folder / "n.json.tmp"));
}

}  // namespace
}  // namespace corvexa::shell
