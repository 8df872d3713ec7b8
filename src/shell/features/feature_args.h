#pragma once
// Decoding the arguments of the shell's own commands. The page sends an object; a missing key
// or a value of the wrong kind refuses the call before the feature does anything.
#include <cstdint>
#include <string>
#include <string_view>

#include "base/json.h"
#include "base/result.h"
#include "shell/api/invoke.h"

namespace corvexa::shell {

class FeatureArgs {
  public:
    explicit FeatureArgs(const InvokeCall& call) : call_(call) {}

    Result<std::string> text(std::string_view key) const;
    Result<std::uint64_t> id(std::string_view key) const;
    // Absent or null gives `fallback`.
    Result<bool> boolean_or(std::string_view key, bool fallback) const;
    // Any JSON value; absent counts as null.
    Json value_or_null(std::string_view key) const;

  private:
    const Json* lookup(std::string_view key) const;
    Error missing(std::string_view key) const;
    Error wrong_kind(std::string_view key, std::string_view expected) const;

    const InvokeCall& call_;
};

}  // namespace corvexa::shell
