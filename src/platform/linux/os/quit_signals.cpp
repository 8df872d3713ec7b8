#include "platform/quit_signals.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <thread>

namespace corvexa::platform {

namespace {

int g_wake_fd = -1;

// Only what is safe in a signal handler: one write to a pipe.
extern "C" void on_quit_signal(int sig) {
    const int saved = errno;
    const unsigned char b = static_cast<unsigned char>(sig);
    if (g_wake_fd >= 0) (void)!::write(g_wake_fd, &b, 1);
    errno = saved;
}

}  // namespace

void watch_quit_signals(std::function<void(int)> on_signal) {
    static std::once_flag once;
    std::call_once(once, [&] {
        // A pipe rather than a process-wide blocked signal mask: a blocked mask would be
        // inherited by every program we start (the web view's helpers, the launcher's
        // openers), which would then not hear SIGTERM either.
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) return;
        ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
        g_wake_fd = fds[1];
        std::thread([read_fd = fds[0], on_signal = std::move(on_signal)] {
            unsigned char b = 0;
            ssize_t n;
            do n = ::read(read_fd, &b, 1);
            while (n < 0 && errno == EINTR);
            if (n != 1) return;
            // A second signal ends the process the ordinary way, should the quit hang.
            struct sigaction dfl{};
            dfl.sa_handler = SIG_DFL;
            sigemptyset(&dfl.sa_mask);
            for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &dfl, nullptr);
            on_signal(b);
        }).detach();
        struct sigaction sa{};
        sa.sa_handler = on_quit_signal;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESTART;
        for (int sig : {SIGTERM, SIGINT, SIGHUP}) ::sigaction(sig, &sa, nullptr);
    });
}

}  // namespace corvexa::platform
