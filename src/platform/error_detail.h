#pragma once
// The text form of a failed system call that the media controller appends to its phrases:
// Error { code: <code>, message: "<message>" }, the message quoted with backslash escapes.
#include <string>
#include <string_view>

namespace corvexa::platform {

std::string system_error_detail(std::string_view code, std::string_view message);

}  // namespace corvexa::platform
