/*
 * Tests storage entries, each kept as one JSON file per key in a folder under the data root. It
 * covers where that folder lies and its mode, how keys are reduced to file names, the exact text
 * written, and what loads as none or as an error. It also covers how saves fail, how they take
 * over leftover or planted temporary files, and how they hold up under concurrent writers. The
 * fixture points APPDATA into a temporary directory before each test and guards APPDATA,
 * XDG_DATA_HOME and HOME. It saves the working directory and puts it back afterwards, because one
 * test changes it.
 */
#include "storage/storage.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;
using support::read_text;
using support::write_text;

class StorageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ::setenv("APPDATA", (tmp_ / "appdata").c_str(), 1);
        // Saved here because the fallback folder is relative to the working directory, which one
        // test moves into the temporary tree.
        cwd_ = fs::current_path();
    }
    void TearDown() override { fs::current_path(cwd_); }

    // The folder storage_dir is expected to use while APPDATA points at tmp_/appdata.
    fs::path folder() const { return tmp_ / "appdata" / "Corvexa"; }

    static Json parse(const std::string& s) { return Json::parse(s); }

    support::EnvGuard appdata_{"APPDATA"}, xdg_{"XDG_DATA_HOME"}, home_{"HOME"};
    support::TempDir tmp_dir_{"corvexa-storage"};
    fs::path tmp_ = tmp_dir_.path(), cwd_;
};

TEST_F(StorageTest, FolderFollowsTheEnvironment) {
    // With the working directory inside tmp_, the current-directory fallback ".corvexa_data" is
    // created in the temporary tree instead of the real one.
    fs::current_path(tmp_);
    const struct {
        const char* what;
        std::optional<std::string> appdata, xdg, home;
        fs::path expected;
    } cases[] = {
        // Which root counts is the data folder's rule; the storage adds its folder and its
        // own fallback.
        {"under the data root", (tmp_ / "a").string(), (tmp_ / "x").string(), (tmp_ / "h").string(),
         tmp_ / "a" / "Corvexa"},
        {"nothing usable: the current directory", std::nullopt, std::nullopt, std::nullopt,
         tmp_ / ".corvexa_data"},
    };
    // Each case sets all three variables itself, so nothing from an earlier case carries over into
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::set_env("APPDATA", c.appdata);
        support::set_env("XDG_DATA_HOME", c.xdg);
        support::set_env("HOME", c.home);
        const fs::path dir = storage_dir();
        EXPECT_EQ(dir, c.expected);
        // The folder must exist after storage_dir returns; storage_dir creates it, and callers do
        // not have to.
        EXPECT_TRUE(fs::is_directory(fs::absolute(c.expected)));
    }
}

TEST_F(StorageTest, FolderIsCreatedPrivate) {
    const fs::path dir = storage_dir();
    struct stat st{};
    ASSERT_EQ(::stat(dir.c_str(), &st), 0);
    // Masking with 0777 drops the file-type bits; 0700 leaves access to the owner only.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
}

// Only letters and digits of any script are kept, including the number categories Nd, Nl and No,
// plus '-' and '_' as "My-Key_2" shows. Dots, separators, blanks, symbols, emoji and bytes that
// are not UTF-8 are dropped, so "../x" becomes "x".
TEST(SanitizeStorageKey, KeepsLettersAndDigitsOfAnyScript) {
    const struct {
        const char* key;
        const char* reduced;
    } cases[] = {
        {"stats", "stats"},
        {"st.ats", "stats"},
        {"s t/a\\t:s", "stats"},
        {"../x", "x"},
        {"..\\..\\x", "x"},
        {"", ""},
        {"./..//", ""},
        {"My-Key_2", "My-Key_2"},
        {"статистика", "статистика"},
        {"日本語", "日本語"},
        {"٣٤", "٣٤"},   // Arabic-Indic digits (Nd)
        {"Ⅻ", "Ⅻ"},     // a Roman numeral (Nl)
        {"½²", "½²"},   // other numbers (No)
        {"a€b", "ab"},  // a currency symbol
        {"a😀b", "ab"},
        {"a\xff\xfe"
         "b",
         "ab"},  // bytes that are no UTF-8 at all
        {"a\t\n b", "ab"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(sanitize_storage_key(c.key), c.reduced);
    }
}

// The saved text uses a two-space indent and sorted keys, writes empty containers as {} and [],
// and ends at the closing brace with no newline.
TEST_F(StorageTest, SavedFilesArePrettySortedAndEndWithoutLineBreak) {
    ASSERT_TRUE(
        storage_save("obj", parse(R"({"b": 2, "a": {"z": [], "y": {}, "x": [1, [true]]}})")));
    EXPECT_EQ(read_text(folder() / "obj.json"),
              "{\n"
              "  \"a\": {\n"
              "    \"x\": [\n"
              "      1,\n"
              "      [\n"
              "        true\n"
              "      ]\n"
              "    ],\n"
              "    \"y\": {},\n"
              "    \"z\": []\n"
              "  },\n"
              "  \"b\": 2\n"
              "}");
    auto back = storage_load("obj");
    ASSERT_TRUE(back && *back);
    std::vector<std::string> keys;
    // Iterating the loaded object yields the keys in sorted order, whatever order they were
    // written in.
    for (auto it = (*back)->begin(); it != (*back)->end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b"}));
}

TEST_F(StorageTest, NumbersAndStringsKeepTheirForm) {
    const struct {
        const char* sent;
        const char* stored;
    } cases[] = {
        {"100", "100"},         {"1e2", "100.0"},
        {"100.0", "100.0"},     {"-5", "-5"},
        {"110.4", "110.4"},     {"0.1", "0.1"},
        {"1.5e300", "1.5e300"}, {"18446744073709551615", "18446744073709551615"},
        {"null", "null"},       {R"("a\"b\\\n\u0001é")", R"("a\"b\\\n\u0001é")"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        ASSERT_TRUE(storage_save("n", parse(c.sent)));
        EXPECT_EQ(read_text(folder() / "n.json"), c.stored);
        auto back = storage_load("n");
        ASSERT_TRUE(back && *back);
        // The loaded value, printed compactly, must give the same text, so a round trip keeps each
        // number's form.
        EXPECT_EQ(to_json_compact(**back), c.stored);
    }
}

TEST_F(StorageTest, KeysThatReduceAlikeShareOneFile) {
    // "st.ats" and "s tats" both reduce to "stats", so they share stats.json.
    ASSERT_TRUE(storage_save("st.ats", 1));
    auto back = storage_load("s tats");
    ASSERT_TRUE(back && *back);
    EXPECT_EQ(**back, 1);
    EXPECT_TRUE(fs::exists(folder() / "stats.json"));

    // "./" reduces to the empty key, which is stored as ".json", and the empty key "" loads the
    // same file.
    ASSERT_TRUE(storage_save("./", 7));  // only dropped characters: the file ".json"
    EXPECT_EQ(read_text(folder() / ".json"), "7");
    back = storage_load("");
    ASSERT_TRUE(back && *back);
    EXPECT_EQ(**back, 7);
}

TEST_F(StorageTest, AKeyOfDotsAndSlashesStaysInsideTheFolder) {
    // "../../outside/x" reduces to "outsidex", so the entry lands inside the folder as
    // outsidex.json.
    ASSERT_TRUE(storage_save("../../outside/x", "v"));
    EXPECT_TRUE(fs::exists(folder() / "outsidex.json"));
    EXPECT_FALSE(fs::exists(tmp_ / "outside"));
    EXPECT_FALSE(fs::exists(tmp_ / "appdata" / "outside"));
    size_t files = 0;
    // Counts every regular file in the whole temporary tree; exactly one means no file was written
    // outside the folder.
    for (auto& e : fs::recursive_directory_iterator(tmp_)) files += e.is_regular_file();
    EXPECT_EQ(files, 1u);
}

TEST_F(StorageTest, MissingEntriesLoadAsNone) {
    auto r = storage_load("never");
    ASSERT_TRUE(r) << r.error();
    // An absent entry is a success with an empty value, not an error.
    EXPECT_FALSE(*r);
    // A folder that cannot exist (below a file) also answers none.
    write_text(tmp_ / "file", "x");
    ::setenv("APPDATA", (tmp_ / "file").c_str(), 1);
    // With APPDATA below a regular file the folder cannot be created, and load still answers none.
    r = storage_load("never");
    ASSERT_TRUE(r) << r.error();
    EXPECT_FALSE(*r);
}

TEST_F(StorageTest, BadEntriesAreErrorsAndStayUnchanged) {
    // 127 nested arrays must load (see the deep.json check below), while 128 must fail at column
    // 128, the opening bracket of the 128th level.
    const std::string deep127 = std::string(127, '[') + std::string(127, ']');
    const std::string deep128 = std::string(128, '[') + std::string(128, ']');
    const struct {
        const char* what;
        std::string content;
        std::string prefix;  // the error starts so
        const char* also;    // and contains this
    } cases[] = {
        {"trailing text", "{\"a\": 1} x", "Parse error: syntax error", "at line 1, column 10"},
        {"a second value", "1 2", "Parse error: ", "line 1, column 3"},
        {"empty file", "", "Parse error: ", "line 1, column 1"},
        {"half-written file", "{\n  \"a\": [\n    1,", "Parse error: ", "line 3"},
        {"byte order mark",
         "\xEF\xBB\xBF"
         "1",
         "Parse error: ", "line 1, column 1"},
        {"nested 128 levels", deep128, "Parse error: ", "line 1, column 128"},
        {"nested 128 levels below a string with brackets",
         "[\"[[[\\\"{\"," + std::string(127, '[') + std::string(128, ']'),
         "Parse error: ", "line 1, column 137"},
        {"not UTF-8", "\"\xff\"", "Read error: stream did not contain valid UTF-8", ""},
        {"an encoded surrogate", "\"\xED\xA0\x80\"",
         "Read error: stream did not contain valid UTF-8", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(folder() / "bad.json", c.content);
        auto r = storage_load("bad");
        ASSERT_FALSE(r);
        // rfind with start position 0 matches only at the beginning, so this tests that the error
        // starts with the prefix.
        EXPECT_EQ(r.error().rfind(c.prefix, 0), 0u) << r.error();
        EXPECT_NE(r.error().find(c.also), std::string::npos) << r.error();
        // A failed load must leave the file's bytes untouched.
        EXPECT_EQ(read_text(folder() / "bad.json"), c.content);
    }

    write_text(folder() / "deep.json", deep127);
    auto ok = storage_load("deep");
    ASSERT_TRUE(ok) << ok.error();
}

// A value nested deeper than the reader takes used to be written with success and then
// never loaded again, its old value gone. It is refused and the old entry stays.
TEST_F(StorageTest, AValueTooDeepToLoadIsRefusedAndTheOldEntryStays) {
    ASSERT_TRUE(storage_save("deep", parse("[1]")));
    const std::string before = read_text(folder() / "deep.json");
    // deep(n) wraps an object in n - 1 arrays, so deep(128) reaches 128 levels and deep(127)
    // reaches 127.
    auto deep = [](int levels) {
        return parse(std::string(static_cast<std::size_t>(levels) - 1, '[') + "{\"a\": 1}" +
                     std::string(static_cast<std::size_t>(levels) - 1, ']'));
    };
    // Save checks depth before writing: a value that load would refuse fails here with the level
    // counts in the text.
    auto r = storage_save("deep", deep(128));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "Write error: arrays and objects nested 128 levels deep; at most 127 levels are "
              "stored");
    // The refused save must leave the previous entry's text as it was.
    EXPECT_EQ(read_text(folder() / "deep.json"), before);
    ASSERT_TRUE(storage_save("deep", deep(127)));
    auto loaded = storage_load("deep");
    ASSERT_TRUE(loaded && *loaded) << (loaded ? "" : loaded.error());
    EXPECT_EQ(**loaded, deep(127));
}

TEST_F(StorageTest, LoadAcceptsJsonWhiteSpaceAndTheLastOfTwinKeys) {
    // JSON whitespace around the value is accepted, and of two equal keys the later one wins (a is
    // 2).
    write_text(folder() / "ws.json", " \t\r\n{\"a\": 1, \"a\": 2}\r\n\t ");
    auto r = storage_load("ws");
    ASSERT_TRUE(r && *r);
    EXPECT_EQ(**r, parse(R"({"a": 2})"));
    write_text(folder() / "nul.json", "null");
    r = storage_load("nul");
    ASSERT_TRUE(r && *r);
    // A stored null loads as a present value that is null, unlike a missing entry, which loads as
    // none.
    EXPECT_TRUE((*r)->is_null());
}

TEST_F(StorageTest, AFolderInPlaceOfTheEntryIsAReadError) {
    fs::create_directories(folder() / "dir.json");
    auto r = storage_load("dir");
    ASSERT_FALSE(r);
    // The OS text and errno are passed through after "Read error: ".
    EXPECT_EQ(r.error(), "Read error: Is a directory (os error 21)");
}

TEST_F(StorageTest, SaveErrorsNameTheFailingStep) {
    // The folder cannot be created below a file: the temporary file cannot be written.
    write_text(tmp_ / "file", "x");
    ::setenv("APPDATA", (tmp_ / "file").c_str(), 1);
    auto r = storage_save("k", 1);
    ASSERT_FALSE(r);
    // The failure to write the temporary file is reported as "Write error:" with the OS text.
    EXPECT_EQ(r.error(), "Write error: Not a directory (os error 20)");

    // A folder in the way of the entry: the move fails, the folder stays as it was and the
    // temporary file goes.
    ::setenv("APPDATA", (tmp_ / "appdata").c_str(), 1);
    fs::create_directories(folder() / "k.json" / "inner");
    r = storage_save("k", 42);
    ASSERT_FALSE(r);
    // k.json.tmp is written first and then moved onto k.json; with a folder at k.json the move
    // fails, and the temporary file is removed.
    EXPECT_EQ(r.error(), "Atomic file replacement failed: Is a directory (os error 21)");
    EXPECT_TRUE(fs::is_directory(folder() / "k.json" / "inner"));
    EXPECT_FALSE(fs::exists(folder() / "k.json.tmp"));

    // A temporary file left by a crash does not disturb the next save, which takes it over.
    fs::remove_all(folder() / "k.json");
    // A cut-off temporary file from an earlier run must not block the save; it is overwritten and
    // then moved into place.
    write_text(folder() / "k.json.tmp", "{\"cut off");
    ASSERT_TRUE(storage_save("k", "next"));
    EXPECT_EQ(read_text(folder() / "k.json"), "\"next\"");
    EXPECT_FALSE(fs::exists(folder() / "k.json.tmp"));
}

// Someone who can write the data folder plants a link at an entry's temporary name: the save
// replaces the link with its own file and never writes through it.
TEST_F(StorageTest, ASaveNeverWritesThroughALinkAtTheTemporaryName) {
    ASSERT_TRUE(storage_save("k", 1));
    write_text(tmp_ / "victim", "keep me");
    // A symlink at the temporary name points outside the folder, at a file that must keep its
    // content.
    fs::create_symlink(tmp_ / "victim", folder() / "k.json.tmp");
    auto r = storage_save("k", "new");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(read_text(tmp_ / "victim"), "keep me");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder() / "k.json")));
    EXPECT_EQ(read_text(folder() / "k.json"), "\"new\"");
    // symlink_status checks the link itself, so even a dangling link left at the temporary name
    // would fail this.
    EXPECT_FALSE(fs::exists(fs::symlink_status(folder() / "k.json.tmp")));
}

TEST_F(StorageTest, WipeRemovesEveryFileButKeepsSubfolders) {
    ASSERT_TRUE(storage_save("stats", 1));
    ASSERT_TRUE(storage_save("scale", 100));
    write_text(folder() / "left.tmp", "x");
    write_text(folder() / "tracker_store.json", "{}");
    write_text(folder() / "sub" / "inner.json", "1");
    // Wipe must delete every file directly in the folder, including tracker_store.json and
    // leftover .tmp files, while "sub" and its file stay.
    storage_wipe_all();
    std::vector<std::string> left;
    for (auto& e : fs::recursive_directory_iterator(folder()))
        left.push_back(fs::relative(e.path(), folder()).string());
    // Directory iteration order is unspecified, so the names are sorted before comparing.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"sub", "sub/inner.json"}));
    auto r = storage_load("stats");
    ASSERT_TRUE(r);
    EXPECT_FALSE(*r);
}

TEST_F(StorageTest, APageKeyNeverReachesTheTrackerStore) {
    const std::string tracker = "{\n  \"history\": [],\n  \"state\": {}\n}";
    write_text(folder() / "tracker_store.json", tracker);
    // Each key reduces to "tracker_store", and each must be sent to a different file so that the
    // tracker's own file is neither read nor overwritten.
    for (const char* key : {"tracker_store", "tracker_store.", "tracker/_store"}) {
        SCOPED_TRACE(key);
        auto before = storage_load(key);
        ASSERT_TRUE(before);
        EXPECT_FALSE(*before) << "the tracker's file was read as a page entry";
        ASSERT_TRUE(storage_save(key, parse(R"({"page": true})")));
        auto after = storage_load(key);
        ASSERT_TRUE(after && *after);
        EXPECT_EQ(**after, parse(R"({"page": true})"));
        EXPECT_EQ(read_text(folder() / "tracker_store.json"), tracker);
        // Removes the page entry's file between keys so that each key starts again from none.
        fs::remove(folder() / storage_entry_file_name("tracker_store"));
    }
    // The renamed entry is out of reach of every other key.
    EXPECT_EQ(storage_entry_file_name("tracker_store").find('.'),
              std::string("tracker_store").size());
}

TEST_F(StorageTest, ConcurrentSavesOfOneKeyNeverLeaveABrokenEntry) {
    // Values large enough that writing one takes many system calls.
    constexpr int kThreads = 6, kRounds = 15;
    std::vector<Json> values;
    for (int t = 0; t < kThreads; ++t) {
        Json arr = Json::array();
        // Each thread's array holds 6000 + t * 500 distinct numbers, so the six values differ from
        // each other and each takes many writes to store.
        for (int i = 0; i < 6000 + t * 500; ++i) arr.push_back(t * 1000000 + i);
        values.push_back(Json{{"thread", t}, {"data", arr}});
    }
    std::atomic<bool> done{false};
    std::atomic<int> bad_loads{0}, failed_saves{0};
    std::thread reader([&] {
        while (!done) {
            auto r = storage_load("shared");
            // Any load error during the writes counts as a broken entry.
            if (!r) {
                ++bad_loads;
                continue;
            }
            // None is allowed before the first save lands; anything else must equal one of the six
            // whole values.
            if (*r && std::find(values.begin(), values.end(), **r) == values.end()) ++bad_loads;
        }
    });
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < kRounds; ++i)
                if (!storage_save("shared", values[static_cast<size_t>(t)])) ++failed_saves;
        });
    for (auto& w : writers) w.join();
    done = true;
    reader.join();
    // No save may fail while others write the same key at the same time.
    EXPECT_EQ(failed_saves, 0);
    EXPECT_EQ(bad_loads, 0);
    auto last = storage_load("shared");
    ASSERT_TRUE(last && *last) << (last ? "" : last.error());
    // After all writers finish, the entry must hold one of the six values intact.
    EXPECT_NE(std::find(values.begin(), values.end(), **last), values.end());
}

}  // namespace
}  // namespace corvexa
