#pragma once
// The program's async run time: a pool of workers for short tasks (the command tasks) and
// threads of their own for the long-running loops (the tracker's tick and midnight tasks,
// the media listener), so that a task blocked on a slow peer never delays the tracker.
#include <functional>
#include <memory>
#include <string>

namespace corvexa::runtime {

class Runtime {
  public:
    // The process's run time, started on first use.
    static Runtime& global();

    explicit Runtime(unsigned workers);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    // Runs `task` on a worker of the pool. Tasks may block; the pool grows no further, so
    // callers that block for long use spawn_thread.
    void spawn(std::function<void()> task);

    // Runs a long-lived task on a named, detached thread of its own.
    void spawn_thread(const std::string& name, std::function<void()> task);

    unsigned workers() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace corvexa::runtime
