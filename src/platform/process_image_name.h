#pragma once
// The file name of a process's executable, extension included: what names an application
// to the tracker's categorizer and to the media controller.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace corvexa::platform {

// The last component of an executable's path; trailing separators are ignored, and a path
// that ends in the root or in ".." has none.
std::optional<std::string> image_file_name(std::string_view path);

// The executable's file name for `pid`; none for pid 0 (asked of nobody), for a process that
// is gone and for one we may not look at. Defined by the desktop backend.
std::optional<std::string> process_image_name(std::uint32_t pid);

}  // namespace corvexa::platform
