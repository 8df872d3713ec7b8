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

// Whether an executable's file name is wine's loader (or Proton's copy of it): such a
// process runs a Windows program, and is named after that program rather than the loader.
bool is_wine_loader(std::string_view file_name);

// The file name of the Windows program that a wine loader process runs, from its argument
// list as the kernel keeps it (arguments ended by NUL bytes). Wine puts the program's path
// first, Windows form ("C:\Games\eldenring.exe") or Unix form; a loader still named first,
// as it is before wine moves the arguments, is passed over. None when no argument names a file.
std::optional<std::string> wine_program_name(std::string_view command_line);

}  // namespace corvexa::platform
