#pragma once
// What the tracker's service tests share: starting processes by argument list (no shell)
// and stopping them by their ids, polling, the test windows, and xdotool.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "support/poll.h"

extern char** environ;

namespace corvexa::tracker::it {

namespace fs = std::filesystem;

inline std::string env_or_throw(const char* name) {
    const char* v = std::getenv(name);
    if (!v || !*v)
        throw std::runtime_error(std::string(name) + " is not set (run under the harness)");
    return v;
}

// A started process; stopped (SIGTERM, then SIGKILL) when the handle goes.
class Child {
  public:
    Child() = default;
    Child(pid_t pid, int out_fd) : pid_(pid), out_fd_(out_fd) {}
    Child(Child&& o) noexcept : pid_(o.pid_), out_fd_(o.out_fd_) { o.pid_ = -1, o.out_fd_ = -1; }
    Child& operator=(Child&& o) noexcept {
        std::swap(pid_, o.pid_);
        std::swap(out_fd_, o.out_fd_);
        return *this;
    }
    ~Child() { stop(); }

    pid_t pid() const { return pid_; }

    // One line of the child's standard output (without the line break); "" at its end.
    std::string read_line(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        std::string line;
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            char ch;
            ssize_t n = ::read(out_fd_, &ch, 1);
            if (n == 1) {
                if (ch == '\n') return line;
                line += ch;
            } else if (n == 0) {
                return line;
            } else if (errno == EAGAIN || errno == EINTR) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            } else {
                return line;
            }
        }
        return line;
    }

    // Sends `sig` and waits for the end; the exit status, or -1 when it would not end.
    int signal_and_wait(int sig, std::chrono::milliseconds limit = std::chrono::seconds(15)) {
        if (pid_ <= 0) return -1;
        ::kill(pid_, sig);
        return wait(limit);
    }

    int wait(std::chrono::milliseconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            pid_t r = ::waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                pid_ = -1;
                return status;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return -1;
    }

    void stop() {
        if (out_fd_ >= 0) ::close(out_fd_), out_fd_ = -1;
        if (pid_ <= 0) return;
        if (signal_and_wait(SIGTERM, std::chrono::seconds(5)) == -1) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }

  private:
    pid_t pid_ = -1;
    int out_fd_ = -1;
};

// Starts `file` (searched in PATH) with the arguments `argv`, whose first need not name it
// (as `exec -a` does), and the current environment plus `extra_env`; its standard output is
// readable through the handle, its errors go to ours.
inline Child spawn_file(const std::string& file, const std::vector<std::string>& argv,
                        const std::vector<std::string>& extra_env = {}) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    ::fcntl(fds[0], F_SETFL, O_NONBLOCK);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<std::string> env_store;
    for (char** e = environ; *e; ++e) env_store.emplace_back(*e);
    for (const auto& e : extra_env) env_store.push_back(e);
    std::vector<char*> envp;
    for (auto& e : env_store) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int rc = ::posix_spawnp(&pid, file.c_str(), &fa, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&fa);
    ::close(fds[1]);
    if (rc != 0) {
        ::close(fds[0]);
        throw std::runtime_error("cannot start " + file + ": " + std::strerror(rc));
    }
    return Child(pid, fds[0]);
}

// Starts argv[0] (searched in PATH), as spawn_file does.
inline Child spawn(const std::vector<std::string>& argv,
                   const std::vector<std::string>& extra_env = {}) {
    return spawn_file(argv.at(0), argv, extra_env);
}

// Runs a command to its end; its exit status.
inline int run(const std::vector<std::string>& argv) {
    Child c = spawn(argv);
    int status = c.wait(std::chrono::seconds(20));
    return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Polls `ok` until it holds or the time is up.
inline bool eventually(const std::function<bool()>& ok,
                       std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return support::eventually(ok, limit, std::chrono::milliseconds(20));
}

// Waits until the program's widget window is on the X server (found by its title).
inline bool program_window_appears(std::chrono::milliseconds limit = std::chrono::seconds(60)) {
    return eventually(
        [] {
            Child search = spawn({"xdotool", "search", "--name", "^Corvexa$"});
            return !search.read_line(std::chrono::seconds(5)).empty();
        },
        limit);
}

// A copy of the test window program under `name`, so that its process image is called that.
inline fs::path window_program_named(const std::string& name) {
    const fs::path dir = fs::path(env_or_throw("CORVEXA_TEST_TMP")) / "bin";
    fs::create_directories(dir);
    const fs::path target = dir / name;
    if (!fs::exists(target)) {
        fs::copy_file(env_or_throw("CORVEXA_TEST_WINDOW"), target);
        fs::permissions(target, fs::perms::owner_all);
    }
    return target;
}

struct TestWindow {
    Child process;
    std::string id;  // the X window id, in decimal
};

// A test window from a copy of the program named `program`; `argv0`, when given, is the
// name the process is started under (as wine starts a Windows program under its path).
inline TestWindow open_window(const std::string& program, const std::string& title,
                              std::vector<std::string> more = {}, std::string argv0 = {}) {
    const std::string file = window_program_named(program).string();
    std::vector<std::string> argv{argv0.empty() ? file : argv0, "--title", title};
    argv.insert(argv.end(), more.begin(), more.end());
    // A loaded machine can leave the first window of a fresh display unmapped for a while;
    // one more start tells a slow start from a broken one.
    for (int attempt = 0; attempt < 2; ++attempt) {
        TestWindow w{spawn_file(file, argv), ""};
        w.id = w.process.read_line();
        if (!w.id.empty()) return w;
    }
    throw std::runtime_error("the test window " + program + " did not map");
}

// Gives the window the focus, as a click on it would.
inline void activate(const std::string& window_id) {
    run({"xdotool", "windowactivate", "--sync", window_id});
}

}  // namespace corvexa::tracker::it
