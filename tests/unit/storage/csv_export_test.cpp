// CSV export: the folder choice, the reduction of a given name, the bytes written, the error
// texts, and the refusal of names that would replace files of the storage folder.
#include "storage/csv_export.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>
#include <vector>

#include "fakes/fake_user_dirs.h"
#include "storage/storage.h"
#include "support/files.h"

namespace corvexa {
namespace {

namespace fs = std::filesystem;

using support::read_text;

class CsvExport : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(profile);
        ::setenv("APPDATA", (root / "appdata").c_str(), 1);
        ::setenv("USERPROFILE", profile.c_str(), 1);
        platform::install_user_directories(user_dirs);
    }
    void TearDown() override { platform::install_user_directories(nullptr); }

    fs::path storage() const { return root / "appdata" / "Corvexa"; }

    support::EnvGuard appdata_{"APPDATA"}, profile_{"USERPROFILE"};
    support::TempDir tmp_{"corvexa-csv"};
    fs::path root = tmp_.path(), profile = root / "profile";
    std::shared_ptr<fakes::FakeUserDirectories> user_dirs =
        std::make_shared<fakes::FakeUserDirectories>();
};

TEST(ExportFileName, KeepsOnlyTheFinalComponent) {
    struct Case {
        const char* given;
        const char* name;
    } cases[] = {
        {"report.csv", "report.csv"},
        {"sub/report.csv", "report.csv"},
        {"../../etc/report.csv", "report.csv"},
        {"C:\\Users\\me\\report.csv", "report.csv"},
        {"a\\b/c\\report.csv", "report.csv"},
        {"C:report.csv", "report.csv"},
        {"/abs/path/x.csv", "x.csv"},
        {"dir/", ""},
        {"C:", ""},
        {".", "."},
        {"a/..", ".."},
        {"1:x.csv", "1:x.csv"},  // a digit is no drive letter
        {"report with blanks.csv", "report with blanks.csv"},
        {"отчёт.csv", "отчёт.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(export_file_name(c.given), c.name) << c.given;
}

TEST_F(CsvExport, ChoosesDownloadsThenDesktopThenTheStorageFolder) {
    struct Case {
        bool downloads, desktop;
        const char* expected;  // under the profile, or "" for the storage folder
    } cases[] = {
        {true, true, "Downloads"},
        {false, true, "Desktop"},
        {true, false, "Downloads"},
        {false, false, ""},
    };
    for (const auto& c : cases) {
        fs::remove_all(profile);
        fs::create_directories(profile);
        if (c.downloads) fs::create_directory(profile / "Downloads");
        if (c.desktop) fs::create_directory(profile / "Desktop");
        ExportFolder f = choose_export_folder();
        if (*c.expected) {
            EXPECT_EQ(f.path, profile / c.expected);
            EXPECT_FALSE(f.is_storage_folder);
        } else {
            EXPECT_EQ(f.path, storage());
            EXPECT_TRUE(f.is_storage_folder);
            EXPECT_TRUE(fs::is_directory(storage()));
        }
        // Neither folder is ever created.
        EXPECT_EQ(fs::exists(profile / "Downloads"), c.downloads);
        EXPECT_EQ(fs::exists(profile / "Desktop"), c.desktop);
    }
}

TEST_F(CsvExport, WithoutAProfileUsesTheDesktopsOwnFolders) {
    ::unsetenv("USERPROFILE");
    fs::path downloads = root / "home" / "Unterladungen", desktop = root / "home" / "Bureau";
    user_dirs->set({downloads, desktop});
    EXPECT_EQ(choose_export_folder().path, storage());  // named, but not there
    fs::create_directories(desktop);
    EXPECT_EQ(choose_export_folder().path, desktop);
    fs::create_directories(downloads);
    EXPECT_EQ(choose_export_folder().path, downloads);
    user_dirs->set({});
    EXPECT_EQ(choose_export_folder().path, storage());
}

TEST_F(CsvExport, AProfileThatIsNotUtf8CountsAsUnset) {
    fs::create_directory(profile / "Downloads");
    fs::path desktop = root / "desk";
    fs::create_directory(desktop);
    user_dirs->set({std::nullopt, desktop});
    ::setenv("USERPROFILE", (profile.native() + "\xff").c_str(), 1);
    EXPECT_EQ(choose_export_folder().path, desktop);
}

TEST_F(CsvExport, WritesTheContentByteForByteAndAnswersThePath) {
    fs::create_directory(profile / "Downloads");
    const std::string content =
        "\xEF\xBB\xBF"
        "a;b\r\nЖ,\"x\"\n\x01tail";
    auto r = storage_export_csv(content, "sub/dir\\week.csv");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, (profile / "Downloads" / "week.csv").native());
    EXPECT_EQ(read_text(*r), content);

    // An existing file is replaced; an empty content leaves an empty file.
    auto again = storage_export_csv("", std::string("week.csv"));
    ASSERT_TRUE(again) << again.error();
    EXPECT_EQ(*again, *r);
    EXPECT_EQ(fs::file_size(*r), 0u);
}

TEST_F(CsvExport, WithoutANameUsesTheUnixSecondsOfNow) {
    fs::create_directory(profile / "Desktop");
    auto before = std::chrono::duration_cast<std::chrono::seconds>(
                      std::chrono::system_clock::now().time_since_epoch())
                      .count();
    auto r = storage_export_csv("x", std::nullopt);
    auto after = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    ASSERT_TRUE(r) << r.error();
    fs::path p(*r);
    EXPECT_EQ(p.parent_path(), profile / "Desktop");
    bool matched = false;
    for (auto s = before; s <= after; ++s)
        matched = matched || p.filename() == default_export_name(static_cast<std::uint64_t>(s));
    EXPECT_TRUE(matched) << p.filename();
    EXPECT_EQ(default_export_name(1700000000), "corvexa_export_1700000000.csv");
}

TEST_F(CsvExport, ANameThatNamesNoFileFailsWithTheSystemsText) {
    fs::create_directory(profile / "Downloads");
    for (const char* name : {"", ".", "..", "folder/", "C:"}) {
        auto r = storage_export_csv("x", std::string(name));
        ASSERT_FALSE(r) << name;
        EXPECT_EQ(r.error(), "Failed to export CSV: Is a directory (os error 21)") << name;
    }
    // A folder of the given name in the way, and an unwritable folder.
    fs::create_directory(profile / "Downloads" / "taken.csv");
    auto taken = storage_export_csv("x", std::string("taken.csv"));
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), "Failed to export CSV: Is a directory (os error 21)");
    auto nul = storage_export_csv("x", std::string("a\0b.csv", 7));
    ASSERT_FALSE(nul);
    EXPECT_EQ(nul.error(), "Failed to export CSV: Invalid argument (os error 22)");
    EXPECT_FALSE(fs::exists(profile / "Downloads" / "a"));
    // The failed writes left no file of their own behind.
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(profile / "Downloads"))
        left.push_back(e.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"taken.csv"});
}

TEST_F(CsvExport, ADownloadsThatIsAFileIsStillChosenAndTheWriteFails) {
    std::ofstream(profile / "Downloads") << "not a folder";
    auto r = storage_export_csv("x", std::string("a.csv"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Failed to export CSV: Not a directory (os error 20)");
}

TEST_F(CsvExport, ANameThatDoesNotEndInCsvGetsTheEnding) {
    // A page must not place a desktop entry or a script for the launcher to run; in the
    // storage folder (no Downloads, no Desktop) the ending also keeps the export clear of the
    // storage entries and the tracker's store.
    ASSERT_TRUE(storage_save("stats", Json{{"day", 1}}));
    const std::string stats_before = read_text(storage() / "stats.json");
    struct Case {
        const char* given;
        const char* written;
    } cases[] = {
        {"run.desktop", "run.desktop.csv"},
        {"../x/run.desktop", "run.desktop.csv"},
        {"report", "report.csv"},
        {"report.csv", "report.csv"},
        {"REPORT.CSV", "REPORT.CSV"},
        {"report.csv.sh", "report.csv.sh.csv"},
        {"report.csv ", "report.csv .csv"},
        {"stats.json", "stats.json.csv"},
        {"tracker_store.json", "tracker_store.json.csv"},
        {"stats.tmp", "stats.tmp.csv"},
        {".csv", ".csv"},
    };
    for (const auto& c : cases) {
        auto r = storage_export_csv("a,b\n", std::string(c.given));
        ASSERT_TRUE(r) << c.given << ": " << r.error();
        EXPECT_EQ(*r, (storage() / c.written).native()) << c.given;
        EXPECT_EQ(read_text(*r), "a,b\n") << c.given;
    }
    EXPECT_EQ(read_text(storage() / "stats.json"), stats_before);
    EXPECT_FALSE(fs::exists(storage() / "tracker_store.json"));
    EXPECT_FALSE(fs::exists(storage() / "run.desktop"));
}

// What lies at the name in the export folder (a link someone planted to a file elsewhere, a
// dangling one, a hard link, a FIFO a writer would block on) is replaced by a file of the
// export's own; nothing is written through it, and no temporary file stays.
TEST_F(CsvExport, ReplacesWhatLiesAtTheNameAndNeverWritesThroughIt) {
    const fs::path downloads = profile / "Downloads";
    fs::create_directory(downloads);
    const fs::path victim = root / "victim";
    int reader = -1;
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(root / "gone", at); }},
        {"a hard link", [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
        {"a FIFO",
         [&](const fs::path& at) {
             ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0);
             // A reader, so that a write through the FIFO would go through instead of hanging.
             reader = ::open(at.c_str(), O_RDONLY | O_NONBLOCK);
             ASSERT_GE(reader, 0);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        support::write_text(victim, "keep me");
        const fs::path at = downloads / "week.csv";
        c.plant(at);
        auto r = storage_export_csv("a,b\n", std::string("week.csv"));
        if (reader >= 0) ::close(std::exchange(reader, -1));
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(*r, at.native());
        // (Reading anything else, a FIFO without a writer, would hang.)
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(at)));
        EXPECT_EQ(fs::hard_link_count(at), 1u);
        EXPECT_EQ(read_text(at), "a,b\n");
        EXPECT_EQ(read_text(victim), "keep me");
        EXPECT_FALSE(fs::exists(root / "gone"));
        EXPECT_EQ(std::distance(fs::directory_iterator(downloads), fs::directory_iterator()), 1);
        fs::remove(at);
    }
    // The new file gets the permissions a new file gets by default.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    auto r = storage_export_csv("x", std::string("mode.csv"));
    ASSERT_TRUE(r) << r.error();
    struct stat st{};
    ASSERT_EQ(::stat(r->c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
}

TEST_F(CsvExport, AnswersAPathThatIsNotUtf8WithReplacementCharacters) {
    fs::path odd = root / "odd\xff";
    fs::create_directories(odd / "Downloads");
    ::setenv("USERPROFILE", odd.c_str(), 1);  // not UTF-8: counts as unset
    user_dirs->set({odd / "Downloads", std::nullopt});
    auto r = storage_export_csv("x", std::string("a.csv"));
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(*r, (root / "odd\xEF\xBF\xBD" / "Downloads" / "a.csv").native());
    EXPECT_TRUE(fs::exists(odd / "Downloads" / "a.csv"));
}

}  // namespace
}  // namespace corvexa
