#pragma once
// Autostart through the desktop's autostart folder: the entry `Corvexa.desktop` in
// $XDG_CONFIG_HOME/autostart (else ~/.config/autostart) starts the program at sign-in.
#include <filesystem>
#include <optional>

#include "platform/autostart_entry.h"

namespace corvexa::platform::linux_desktop {

// The autostart folder, or none when neither XDG_CONFIG_HOME (absolute) nor HOME names one.
std::optional<std::filesystem::path> autostart_dir();

class XdgAutostart final : public AutostartEntry {
  public:
    // /proc/self/exe, without the " (deleted)" mark of a replaced file; bytes that are not
    // UTF-8 become U+FFFD.
    Result<std::string> executable_path() override;
    // Written to a temporary file beside the entry, flushed and moved over it, so a reader
    // never sees half an entry. Missing folders are created (private to the user).
    Result<bool> write(const std::string& program) override;
    Result<bool> remove() override;
    // True when the entry exists and is not Hidden=true.
    Result<bool> registered() override;
};

}  // namespace corvexa::platform::linux_desktop
