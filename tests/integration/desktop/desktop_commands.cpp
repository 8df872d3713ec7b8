#include "desktop_commands.h"

#include <cstdlib>
#include <mutex>
#include <thread>

#include "base/json.h"
#include "commands/command_args.h"
#include "commands/command_table.h"
#include "platform/linux/linux_desktop.h"

namespace corvexa::itest {

Result<std::string> call_command(const std::string& name, const std::string& args_json) {
    static std::once_flag installed;
    std::call_once(installed, [] {
        platform::install_desktop_services(platform::linux_desktop::linux_desktop());
    });
    const CommandDef* def = command_table().find(name);
    if (!def) return make_error("no command " + name);
    shell::InvokePayload payload = Json::parse(args_json);
    CommandContext ctx{nullptr, CommandArgs(name, payload)};
    return def->body(ctx);
}

bool eventually(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

std::filesystem::path test_tmp() {
    const char* t = std::getenv("CORVEXA_TEST_TMP");
    return t ? std::filesystem::path(t) : std::filesystem::temp_directory_path();
}

}  // namespace corvexa::itest
