#include "platform/linux/spawn.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <string_view>
#include <thread>

#include "base/os_error.h"

namespace corvexa::platform::linux_desktop {

namespace {

std::vector<char*> c_strings(const std::vector<std::string>& v) {
    std::vector<char*> out;
    out.reserve(v.size() + 1);
    for (const auto& s : v) out.push_back(const_cast<char*>(s.c_str()));
    out.push_back(nullptr);
    return out;
}

void reap_later(pid_t pid) {
    try {
        std::thread([pid] {
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (...) {
        // No thread to spare: a non-blocking try now is all that is left.
        ::waitpid(pid, nullptr, WNOHANG);
    }
}

}  // namespace

std::vector<std::string> child_environment(const char* const* env) {
    std::vector<std::string> out;
    for (; env && *env; ++env) {
        std::string_view var(*env);
        if (var.starts_with("QTWEBENGINE_") || var.starts_with("WEBVIEW2_")) continue;
        out.emplace_back(var);
    }
    return out;
}

Result<void> spawn_detached(const std::vector<std::string>& argv,
                            const std::vector<std::string>& env) {
    if (argv.empty()) return make_error(os_error_text(EINVAL));
    auto args = c_strings(argv);
    auto vars = c_strings(env);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Only the standard handles go to the child; our windows' and buses' sockets stay ours.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    sigdelset(&all, SIGKILL);
    sigdelset(&all, SIGSTOP);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    int rc = posix_spawnp(&pid, args[0], &actions, &attr, args.data(), vars.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return make_error(os_error_text(rc));
    reap_later(pid);
    return {};
}

}  // namespace corvexa::platform::linux_desktop
