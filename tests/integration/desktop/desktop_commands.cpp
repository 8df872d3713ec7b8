/*
 * Runs a desktop command for the tests after installing the Linux desktop services, and names the
 * run's temporary folder.
 */
#include "desktop_commands.h"

#include <cstdlib>
#include <mutex>
#include <thread>

#include "platform/linux/linux_desktop.h"
#include "support/command_call.h"

namespace corvexa::itest {

Result<std::string> call_command(const std::string& name, const std::string& args_json) {
    static std::once_flag installed;
    // call_once installs the services on the first call only, even across threads.
    std::call_once(installed, [] {
        platform::install_desktop_services(platform::linux_desktop::linux_desktop());
    });
    return support::call_command(nullptr, name, args_json);
}

std::filesystem::path test_tmp() {
    const char* t = std::getenv("CORVEXA_TEST_TMP");
    // Without CORVEXA_TEST_TMP the system's temporary folder is used.
    return t ? std::filesystem::path(t) : std::filesystem::temp_directory_path();
}

}  // namespace corvexa::itest
