#pragma once
// The built program, started as a child of the test with a few extra environment variables.
#include <sys/types.h>

#include <chrono>
#include <map>
#include <optional>
#include <string>

namespace corvexa::itest {

class Program {
  public:
    // Starts CORVEXA_BIN; its error stream goes to a file in the harness's folder.
    explicit Program(const std::map<std::string, std::string>& extra_env);
    ~Program();  // stops it (by its id) if it still runs
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    bool running();
    // The exit code once the process has ended within `limit` (-1: ended by a signal).
    std::optional<int> wait_exit(std::chrono::milliseconds limit);
    std::string error_output() const;

  private:
    pid_t pid_ = -1;
    std::optional<int> status_;
    std::string err_path_;
};

// The harness's temporary folder for this run.
std::string test_tmp();

// A TCP port on 127.0.0.1 that nothing listens on right now.
int free_local_port();

}  // namespace corvexa::itest
