#pragma once
// Threads of this process as the kernel sees them, for code that blocks without a signal of
// its own: once a thread that was running sleeps, it has got as far as the wait it sleeps in.
#include <sys/types.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace corvexa::support {

// The kernel's id of the calling thread.
inline pid_t kernel_thread_id() {
    return ::gettid();
}

// Whether thread `tid` of this process sleeps: blocked in a wait, neither running nor ready
// to run.
inline bool asleep(pid_t tid) {
    std::ifstream in("/proc/self/task/" + std::to_string(tid) + "/stat");
    std::string stat;
    if (!std::getline(in, stat)) return false;
    // The state follows the thread's name, which is in parentheses and may hold anything.
    const auto name_end = stat.rfind(')');
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S';
}

}  // namespace corvexa::support
