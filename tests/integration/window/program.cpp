/*
 * Starts the program binary named by CORVEXA_BIN as a child process with posix_spawn. Its stdin
 * and stdout go to /dev/null and its stderr to a file per instance. running reaps the child
 * through waitpid and caches its exit status; wait_exit and the destructor poll running.
 * error_output reads the tail of the error file.
 */
#include "program.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <vector>

extern char** environ;

namespace corvexa::itest {

std::string test_tmp() {
    const char* t = std::getenv("CORVEXA_TEST_TMP");
    return t ? t : "/tmp";
}

// Binds port 0 so the kernel picks a free port, reads the port back and closes the socket; the
// port is known to be free only at that moment.
int free_local_port() {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
    ::close(s);
    return ntohs(addr.sin_port);
}

Program::Program(const std::map<std::string, std::string>& extra_env) {
    const char* bin = std::getenv("CORVEXA_BIN");
    if (!bin) throw std::runtime_error("CORVEXA_BIN is not set: run this test through CTest");
    // The counter gives each Program in this process its own error file: window-program-1.err,
    // then -2.err and so on.
    static int serial = 0;
    err_path_ = test_tmp() + "/window-program-" + std::to_string(++serial) + ".err";

    std::vector<std::string> env;
    // Copies the environment but drops any variable that extra_env overrides, matching the name
    // before the first '='. The overrides are appended afterwards.
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (!extra_env.count(kv.substr(0, kv.find('=')))) env.push_back(kv);
    }
    for (auto& [k, v] : extra_env) env.push_back(k + "=" + v);
    std::vector<char*> envp;
    // envp points into the strings of env, which stay alive until posix_spawn has run.
    for (auto& kv : env) envp.push_back(kv.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, err_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::string arg0 = bin;
    char* argv[] = {arg0.data(), nullptr};
    // posix_spawn reports a failure as its return value.
    int rc = posix_spawn(&pid_, bin, &fa, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) throw std::runtime_error("cannot start " + arg0);
}

Program::~Program() {
    if (!running()) return;
    ::kill(pid_, SIGTERM);
    // Sends SIGTERM first, and SIGKILL only if the child has not ended within 5 s.
    if (!wait_exit(std::chrono::seconds(5))) {
        ::kill(pid_, SIGKILL);
        (void)wait_exit(std::chrono::seconds(5));
    }
}

bool Program::running() {
    // Once the child is reaped, status_ holds the result and waitpid is not called again for this
    // pid. A waitpid result of 0 means still running; an error reads as not running, with no
    // status.
    if (status_) return false;
    int st = 0;
    pid_t r = ::waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
        status_ = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
        return false;
    }
    return r == 0;
}

std::optional<int> Program::wait_exit(std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (running()) {
        if (std::chrono::steady_clock::now() >= end) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

std::string Program::error_output() const {
    std::ifstream in(err_path_);
    std::stringstream ss;
    ss << in.rdbuf();
    std::string s = ss.str();
    // Only the last 4000 characters are kept, so a long log still fits in a failure message.
    return s.size() > 4000 ? s.substr(s.size() - 4000) : s;
}

}  // namespace corvexa::itest
