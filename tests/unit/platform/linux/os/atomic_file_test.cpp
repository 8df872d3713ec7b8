#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;
using corvexa::platform::atomic_replace_file;
using corvexa::platform::write_file_contents;
using corvexa::support::read_text;
using corvexa::support::write_text;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    corvexa::support::TempDir tmp_{"corvexa-atomic"};
    fs::path dir_ = tmp_.path();
};

TEST_F(AtomicFileTest, ReplacesTheTargetAndConsumesTheSource) {
    write_text(dir_ / "a.tmp", "new");
    write_text(dir_ / "a.json", "old content that is longer");
    auto r = atomic_replace_file(dir_ / "a.tmp", dir_ / "a.json");
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(read_text(dir_ / "a.json"), "new");
    EXPECT_FALSE(fs::exists(dir_ / "a.tmp"));
}

TEST_F(AtomicFileTest, CreatesAMissingTarget) {
    write_text(dir_ / "a.tmp", "x");
    ASSERT_TRUE(atomic_replace_file(dir_ / "a.tmp", dir_ / "a.json"));
    EXPECT_EQ(read_text(dir_ / "a.json"), "x");
}

TEST_F(AtomicFileTest, ATargetWithoutFolderPartLiesInTheCurrentDirectory) {
    // The tracker's fallback store is a bare file name.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    write_text("b.tmp", "rel");
    auto r = atomic_replace_file("b.tmp", "b.json");
    fs::current_path(before);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(read_text(dir_ / "b.json"), "rel");
}

TEST_F(AtomicFileTest, FailuresNameTheSystemErrorAndLeaveTheFilesAlone) {
    struct Case {
        const char* what;
        fs::path source, target;
        std::string text;
        bool source_exists;
    };
    fs::create_directories(dir_ / "busy" / "inside");
    write_text(dir_ / "s.tmp", "payload");
    const Case cases[] = {
        {"missing source", dir_ / "none.tmp", dir_ / "t.json",
         "Atomic file replacement failed: No such file or directory (os error 2)", false},
        {"target folder missing", dir_ / "s.tmp", dir_ / "nofolder" / "t.json",
         "Atomic file replacement failed: No such file or directory (os error 2)", true},
        {"a folder in the way", dir_ / "s.tmp", dir_ / "busy",
         "Atomic file replacement failed: Is a directory (os error 21)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto r = atomic_replace_file(c.source, c.target);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.text);
        if (c.source_exists) {
            EXPECT_EQ(read_text(c.source), "payload");
        }
    }
    EXPECT_TRUE(fs::is_directory(dir_ / "busy" / "inside"));
}

TEST_F(AtomicFileTest, WriteCreatesPrivateFilesAndTruncates) {
    const fs::path p = dir_ / "w.tmp";
    ASSERT_TRUE(write_file_contents(p, std::string(1000, 'a')));
    ASSERT_TRUE(write_file_contents(p, "short"));
    EXPECT_EQ(read_text(p), "short");
    struct stat st{};
    ASSERT_EQ(::stat(p.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// The temporary name is taken anew: whatever lies there (a link someone planted to a file
// elsewhere, a dangling one, a hard link, the leftover of a save cut off by a crash) is replaced,
// never written through, and the move puts a file of our own in place of the entry.
TEST_F(AtomicFileTest, TheTemporaryFileIsCreatedNewWhateverLiesAtItsName) {
    const fs::path victim = dir_ / "victim";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to a file", [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link", [&](const fs::path& at) { fs::create_symlink(dir_ / "gone", at); }},
        {"a hard link", [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
        {"a leftover file", [&](const fs::path& at) { write_text(at, "older and longer"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(victim, "keep me");
        const fs::path tmp = dir_ / "e.json.tmp", entry = dir_ / "e.json";
        c.plant(tmp);
        auto w = write_file_contents(tmp, "new");
        ASSERT_TRUE(w) << w.error();
        auto r = atomic_replace_file(tmp, entry);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(read_text(victim), "keep me");
        EXPECT_FALSE(fs::exists(dir_ / "gone"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        EXPECT_EQ(fs::hard_link_count(entry), 1u);
        EXPECT_EQ(read_text(entry), "new");
        struct stat st{};
        ASSERT_EQ(::stat(entry.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        fs::remove(entry);
    }
}

// A link put in place of the written temporary file before the move is not moved in.
TEST_F(AtomicFileTest, TheMoveRefusesALinkAsItsSource) {
    write_text(dir_ / "victim", "secret");
    fs::create_symlink(dir_ / "victim", dir_ / "l.tmp");
    auto r = atomic_replace_file(dir_ / "l.tmp", dir_ / "l.json");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(),
              "Atomic file replacement failed: Too many levels of symbolic links (os error 40)");
    EXPECT_FALSE(fs::exists(dir_ / "l.json"));
}

TEST_F(AtomicFileTest, WriteErrorIsTheBareSystemMessage) {
    auto r = write_file_contents(dir_ / "missing" / "w.tmp", "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "No such file or directory (os error 2)");
    fs::create_directories(dir_ / "d");
    r = write_file_contents(dir_ / "d", "x");
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "Is a directory (os error 21)");
}

// A write cut off by a full disk (here the file size limit, which fails the same way) leaves no
// partial temporary file behind to hold the space the next save needs.
TEST_F(AtomicFileTest, AFailedWriteRemovesThePartialFile) {
    const fs::path p = dir_ / "cut.tmp";
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit{4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        auto r = write_file_contents(p, std::string(100000, 'a'));
        _exit(!r && r.error() == "File too large (os error 27)" ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the size limit's error";
    EXPECT_FALSE(fs::exists(p));
}

}  // namespace
