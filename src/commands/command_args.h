#pragma once
// Decoding of one command call's arguments, with the bridge's rules: keys are looked up by
// name in the argument object, absent or null optional keys take the command's default, and
// a value of the wrong kind or out of range is refused with a text naming key and command.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "shell/api/invoke.h"

namespace corvexa {

class CommandArgs {
  public:
    CommandArgs(std::string command, const shell::InvokePayload& payload)
        : command_(std::move(command)), payload_(payload) {}

    Result<std::string> text(std::string_view key) const;
    Result<bool> boolean(std::string_view key) const;
    Result<double> number(std::string_view key) const;
    Result<std::uint64_t> u64(std::string_view key) const;
    Result<std::uint8_t> u8(std::string_view key) const;
    Result<Json> any(std::string_view key) const;

    Result<std::optional<std::string>> optional_text(std::string_view key) const;
    Result<std::optional<bool>> optional_boolean(std::string_view key) const;
    Result<std::optional<double>> optional_number(std::string_view key) const;
    Result<std::optional<std::uint64_t>> optional_u64(std::string_view key) const;

    const std::string& command() const { return command_; }

  private:
    // The value under `key`: null pointer when absent; an error for a bytes payload.
    Result<const Json*> lookup(std::string_view key) const;
    Result<const Json*> require(std::string_view key) const;

    std::string command_;
    const shell::InvokePayload& payload_;
};

// The bridge's texts, shared with tests.
std::string missing_argument_text(std::string_view command, std::string_view key);
std::string state_not_managed_text(std::string_view command);

}  // namespace corvexa
