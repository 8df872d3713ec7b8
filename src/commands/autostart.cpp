/*
 * Turns the platform's sign-in start entry into command results, prefixing the platform's failure
 * texts.
 */
#include "commands/autostart.h"

#include "platform/autostart_entry.h"

namespace corvexa {

Result<bool> set_autostart(bool enable) {
    auto entry = platform::autostart_entry();
    if (enable) {
        // A failed path lookup is passed on with its own text, unprefixed.
        auto program = entry->executable_path();
        if (!program) return program.take_error();
        auto written = entry->write(*program);
        if (!written) return make_error("Failed to execute reg.exe: " + written.error());
        // The entry's own answer decides between true and false.
        return *written;
    }
    // Disabling never looks up the executable path; it only removes the entry.
    auto removed = entry->remove();
    if (!removed) return make_error("Failed to delete registry key: " + removed.error());
    return *removed;
}

Result<bool> set_autostart_default() {
    return set_autostart(true);
}

Result<bool> get_autostart_status() {
    auto registered = platform::autostart_entry()->registered();
    if (!registered) return make_error("Failed to query registry: " + registered.error());
    return *registered;
}

}  // namespace corvexa
