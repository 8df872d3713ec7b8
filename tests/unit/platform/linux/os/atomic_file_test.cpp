// Replacing a file: the new content lands whole, with the access asked for; every failure
// leaves the target as it was and no temporary file; a crash before the move leaves the old
// target; nothing is written through a link; replacements of one target take turns.
#include "platform/atomic_file.h"

#include <gtest/gtest.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/files.h"

namespace fs = std::filesystem;
using corvexa::platform::NewFileAccess;
using corvexa::platform::replace_file_contents;
using corvexa::platform::ReplaceStep;
using corvexa::support::read_text;
using corvexa::support::write_text;

namespace {

class AtomicFileTest : public ::testing::Test {
  protected:
    // The names in the folder, sorted.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_))
            out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    corvexa::support::TempDir tmp_{"corvexa-atomic"};
    fs::path dir_ = tmp_.path();
};

mode_t mode_of(const fs::path& p) {
    struct stat st{};
    if (::stat(p.c_str(), &st) != 0) return 07777;
    return st.st_mode & 0777;
}

TEST_F(AtomicFileTest, ReplacesOrCreatesTheTargetWithTheAccessAskedFor) {
    const struct {
        NewFileAccess access;
        mode_t umask, mode;
    } cases[] = {
        {NewFileAccess::Private, 022, 0600},
        {NewFileAccess::Readable, 077, 0644},  // whatever the umask
        {NewFileAccess::Default, 022, 0644},
        {NewFileAccess::Default, 027, 0640},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        for (bool existed : {false, true}) {
            const fs::path target = dir_ / "a.json";
            if (existed) write_text(target, "old content that is longer");
            const mode_t before = ::umask(c.umask);
            auto r = replace_file_contents(target, "new", c.access);
            ::umask(before);
            ASSERT_TRUE(r) << r.error();
            EXPECT_EQ(read_text(target), "new");
            EXPECT_EQ(mode_of(target), c.mode);
            EXPECT_EQ(names(), std::vector<std::string>{"a.json"});
            fs::remove(target);
        }
    }
}

TEST_F(AtomicFileTest, ATargetWithoutFolderPartLiesInTheCurrentDirectory) {
    // The tracker's fallback store is a bare file name.
    const fs::path before = fs::current_path();
    fs::current_path(dir_);
    auto r = replace_file_contents("b.json", "rel", NewFileAccess::Private);
    fs::current_path(before);
    ASSERT_TRUE(r) << r.error();
    EXPECT_EQ(read_text(dir_ / "b.json"), "rel");
    EXPECT_EQ(names(), std::vector<std::string>{"b.json"});
}

TEST_F(AtomicFileTest, AFailureNamesItsStepAndLeavesTheTargetAndNoTemporaryFile) {
    struct Case {
        const char* what;
        std::function<void()> plant;
        fs::path target;
        ReplaceStep step;
        std::string error;
    } cases[] = {
        {"the folder is missing", [] {}, dir_ / "nofolder" / "t.json", ReplaceStep::Write,
         "No such file or directory (os error 2)"},
        {"a folder at the temporary name",
         [&] { fs::create_directories(dir_ / "t.json.tmp" / "in"); }, dir_ / "t.json",
         ReplaceStep::Write, "Is a directory (os error 21)"},
        {"a folder at the target", [&] { fs::create_directories(dir_ / "t.json" / "in"); },
         dir_ / "t.json", ReplaceStep::Move, "Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        c.plant();
        const auto planted = names();
        ReplaceStep step{};
        auto r = replace_file_contents(c.target, "payload", NewFileAccess::Private, &step);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(step, c.step);
        EXPECT_EQ(names(), planted);  // nothing added, nothing taken away
        for (const auto& name : planted) EXPECT_TRUE(fs::is_directory(dir_ / name / "in"));
    }
}

// The program's own files: private, and a failed move says so before the system's message.
TEST_F(AtomicFileTest, DataFilesArePrivateAndAFailedMoveSaysSo) {
    const fs::path target = dir_ / "d.json";
    ASSERT_TRUE(corvexa::platform::replace_data_file(target, "1"));
    EXPECT_EQ(mode_of(target), 0600u);
    fs::create_directories(dir_ / "busy.json" / "in");
    const struct {
        fs::path target;
        ReplaceStep step;
        std::string error;
    } cases[] = {
        {dir_ / "nofolder" / "d.json", ReplaceStep::Write,
         "No such file or directory (os error 2)"},
        {dir_ / "busy.json", ReplaceStep::Move,
         "Atomic file replacement failed: Is a directory (os error 21)"},
    };
    for (const auto& c : cases) {
        ReplaceStep step{};
        auto r = corvexa::platform::replace_data_file(c.target, "2", &step);
        ASSERT_FALSE(r);
        EXPECT_EQ(r.error(), c.error);
        EXPECT_EQ(step, c.step);
    }
}

// Runs `body` in a child process with no core file; how the child ended.
int in_child(const std::function<void()>& body) {
    pid_t pid = ::fork();
    if (pid == 0) {
        rlimit no_core{0, 0};
        ::setrlimit(RLIMIT_CORE, &no_core);
        body();
        _exit(0);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
    return status;
}

// Kills the calling process when it asks for a rename of any kind: a crash exactly between
// the written, flushed temporary file and the move.
void die_at_the_move() {
    std::vector<sock_filter> filter = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
    };
    for (long nr : {
#ifdef SYS_rename
             static_cast<long>(SYS_rename),
#endif
             static_cast<long>(SYS_renameat), static_cast<long>(SYS_renameat2)}) {
        filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, static_cast<__u32>(nr), 0, 1));
        filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS));
    }
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    sock_fprog prog{static_cast<unsigned short>(filter.size()), filter.data()};
    if (::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        ::syscall(SYS_seccomp, SECCOMP_SET_MODE_FILTER, 0, &prog) != 0)
        _exit(3);
}

// A write cut off by a full disk; here the file size limit, which fails the same way (or
// ends the process, when its signal is not ignored).
void limit_file_size(bool crash) {
    if (!crash) std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
}

TEST_F(AtomicFileTest, AWriteCutOffByAFullDiskRemovesItsTemporaryFile) {
    const fs::path target = dir_ / "cut.json";
    write_text(target, "old");
    int status = in_child([&] {
        limit_file_size(false);
        ReplaceStep step{};
        auto r =
            replace_file_contents(target, std::string(100000, 'a'), NewFileAccess::Private, &step);
        _exit(!r && r.error() == "File too large (os error 27)" && step == ReplaceStep::Write ? 0
                                                                                              : 1);
    });
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail with the size limit's error";
    EXPECT_EQ(read_text(target), "old");
    EXPECT_EQ(names(), std::vector<std::string>{"cut.json"});
}

// The program dies while it replaces the target: the target keeps the old content, and the
// next replacement takes over the temporary file the crash left.
TEST_F(AtomicFileTest, ACrashBeforeTheMoveLeavesTheOldTarget) {
    const struct {
        const char* what;
        std::function<void()> arm;
        int signal;
    } cases[] = {
        {"between the write and the move", die_at_the_move, SIGSYS},
        {"in the middle of the write", [] { limit_file_size(true); }, SIGXFSZ},
    };
    const fs::path target = dir_ / "store.json";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(target, "old");
        int status = in_child([&] {
            c.arm();
            (void)replace_file_contents(target, std::string(100000, 'n'), NewFileAccess::Private);
        });
        ASSERT_TRUE(WIFSIGNALED(status)) << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        EXPECT_EQ(read_text(target), "old");
        EXPECT_EQ(names(), (std::vector<std::string>{"store.json", "store.json.tmp"}));

        auto r = replace_file_contents(target, "next", NewFileAccess::Private);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(read_text(target), "next");
        EXPECT_EQ(names(), std::vector<std::string>{"store.json"});
    }
}

// Whatever lies at the temporary name (a link someone planted to a file elsewhere, a dangling
// one, a hard link, the leftover of a crash) or at the target is replaced, never written
// through, and the target ends up a file of our own.
TEST_F(AtomicFileTest, NothingIsWrittenThroughWhatLiesAtEitherName) {
    const fs::path victim = dir_ / "victim";
    const fs::path entry = dir_ / "e.json", tmp = dir_ / "e.json.tmp";
    struct Case {
        const char* what;
        fs::path at;
        std::function<void(const fs::path&)> plant;
    } cases[] = {
        {"a link to a file", tmp, [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a dangling link", tmp,
         [&](const fs::path& at) { fs::create_symlink(dir_ / "gone", at); }},
        {"a hard link", tmp, [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
        {"a leftover file", tmp, [&](const fs::path& at) { write_text(at, "older and longer"); }},
        {"a link at the target", entry,
         [&](const fs::path& at) { fs::create_symlink(victim, at); }},
        {"a hard link at the target", entry,
         [&](const fs::path& at) { fs::create_hard_link(victim, at); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        write_text(victim, "keep me");
        c.plant(c.at);
        auto r = replace_file_contents(entry, "new", NewFileAccess::Private);
        ASSERT_TRUE(r) << r.error();
        EXPECT_EQ(read_text(victim), "keep me");
        EXPECT_FALSE(fs::exists(dir_ / "gone"));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(entry)));
        EXPECT_EQ(fs::hard_link_count(entry), 1u);
        EXPECT_EQ(read_text(entry), "new");
        EXPECT_EQ(mode_of(entry), 0600u);
        EXPECT_FALSE(fs::exists(fs::symlink_status(tmp)));
        fs::remove(entry);
    }
}

// Replacements of one target share its temporary name; taking turns, none moves a file that
// another is still writing, so each succeeds and the target is always one of them whole.
TEST_F(AtomicFileTest, ReplacementsOfOneTargetTakeTurns) {
    const fs::path target = dir_ / "shared.json";
    constexpr int kWriters = 4, kRounds = 25;
    std::vector<std::string> contents;
    for (int w = 0; w < kWriters; ++w) contents.push_back(std::string(64 * 1024, char('a' + w)));
    std::vector<int> failures(kWriters, 0);
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w)
        writers.emplace_back([&, w] {
            for (int i = 0; i < kRounds; ++i)
                if (!replace_file_contents(target, contents[w], NewFileAccess::Private))
                    ++failures[w];
        });
    for (auto& t : writers) t.join();
    EXPECT_EQ(failures, std::vector<int>(kWriters, 0));
    const std::string last = read_text(target);
    EXPECT_NE(std::find(contents.begin(), contents.end(), last), contents.end());
    EXPECT_EQ(names(), std::vector<std::string>{"shared.json"});
}

// While one target's turn is held, as by a replacement whose write hangs on a stuck disk,
// replacements of other targets go on: none of them waits for it.
TEST_F(AtomicFileTest, AHeldTurnHoldsUpNoReplacementOfAnotherTarget) {
    auto turn = std::make_unique<corvexa::platform::ReplaceTurn>(dir_ / "held.json");
    // Many targets, so that locks shared among targets would have one of them wait.
    std::vector<std::string> waited, failed;
    for (int i = 0; i < 500 && waited.empty(); ++i) {
        const fs::path other = dir_ / ("other-" + std::to_string(i) + ".json");
        auto done = std::async(std::launch::async, [&] {
            return replace_file_contents(other, "x", NewFileAccess::Private);
        });
        if (done.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            waited.push_back(other.filename().string());
            turn.reset();  // so that the held-up one ends
        }
        if (!done.get()) failed.push_back(other.filename().string());
    }
    turn.reset();
    EXPECT_EQ(waited, std::vector<std::string>{});
    EXPECT_EQ(failed, std::vector<std::string>{});
}

}  // namespace
