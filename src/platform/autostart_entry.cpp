/*
 * Hands out the autostart implementation put in its slot, or a shared fallback whose every
 * operation reports ENOSYS.
 */
#include "platform/autostart_entry.h"

#include <cerrno>

#include "base/os_error.h"
#include "platform/port_slot.h"

namespace corvexa::platform {

namespace {

class NoAutostart final : public AutostartEntry {
  public:
    Result<std::string> executable_path() override { return unsupported(); }
    Result<bool> write(const std::string&) override { return unsupported(); }
    Result<bool> remove() override { return unsupported(); }
    Result<bool> registered() override { return unsupported(); }

  private:
    // The error text is the system's message for ENOSYS.
    static Error unsupported() { return make_error(os_error_text(ENOSYS)); }
};

}  // namespace

std::shared_ptr<AutostartEntry> autostart_entry() {
    if (auto impl = slot_of<AutostartEntry>().get()) return impl;
    // The fallback is built once, on the first call that finds the slot empty, and the same object
    // is returned afterwards.
    static const auto none = std::make_shared<NoAutostart>();
    return none;
}

void install_autostart_entry(std::shared_ptr<AutostartEntry> impl) {
    slot_of<AutostartEntry>().install(std::move(impl));
}

}  // namespace corvexa::platform
