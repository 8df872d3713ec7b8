# The tracker's categorizer and the page's classifier share one table of Linux executable
# names by kind (src/tracker/linux_app_kinds.json). The page imports the file itself; the
# tracker gets it as a header written here, at configure time, so the two cannot drift.
set(_kinds_json ${CMAKE_SOURCE_DIR}/src/tracker/linux_app_kinds.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${_kinds_json})
file(READ ${_kinds_json} _kinds_text)

set(_rows "")
set(_seen "")
set(_count 0)
foreach(_kind browser media_player game messenger)
  string(JSON _n LENGTH "${_kinds_text}" ${_kind})
  math(EXPR _last "${_n} - 1")
  foreach(_i RANGE ${_last})
    string(JSON _name GET "${_kinds_text}" ${_kind} ${_i})
    string(TOLOWER "${_name}" _lower)
    if(NOT _lower STREQUAL _name OR _name STREQUAL "" OR _name MATCHES "[\"\\\\]")
      message(FATAL_ERROR "${_kinds_json}: \"${_name}\" must be a plain lower-case name")
    endif()
    if(_name IN_LIST _seen)
      message(FATAL_ERROR "${_kinds_json}: \"${_name}\" stands in more than one place")
    endif()
    list(APPEND _seen "${_name}")
    string(APPEND _rows "    {\"${_name}\", LinuxAppKind::${_kind}},\n")
    math(EXPR _count "${_count} + 1")
  endforeach()
endforeach()

file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/generated/tracker/linux_app_kinds.h CONTENT
"#pragma once
// Generated from src/tracker/linux_app_kinds.json by cmake/LinuxAppKinds.cmake; edit that file.
#include <array>
#include <string_view>

namespace corvexa::tracker {

enum class LinuxAppKind { browser, media_player, game, messenger };

struct LinuxAppName {
    std::string_view name;
    LinuxAppKind kind;
};

inline constexpr std::array<LinuxAppName, @_count@> LINUX_APP_NAMES = {{
@_rows@}};

}  // namespace corvexa::tracker
" @ONLY)
