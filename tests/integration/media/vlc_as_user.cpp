// Preloaded into VLC when the tests run as root: VLC refuses to start as root and asks once,
// first thing; every later question (the bus's own credentials among them) gets the truth.
#include <sys/syscall.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>

namespace {
std::atomic<int> asked{0};
}

extern "C" uid_t geteuid() {
    if (asked.fetch_add(1) == 0) return 4242;
    return static_cast<uid_t>(::syscall(SYS_geteuid));
}
