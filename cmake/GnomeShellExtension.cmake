# The GNOME Shell extension in the two forms shells load: a script for GNOME Shell 43 and 44,
# an ES module for 45 and later. Both are made here from one body
# (data/gnome-shell/<uuid>/focused_window.js) put into each form's frame (legacy.js,
# module.js) with the shell versions it declares, into build/gnome-shell/<form>/<uuid>/.
# The form that fits this machine's GNOME Shell is copied to build/gnome-shell/extensions/,
# which is what `make install`, the package and the tests under a real shell take.
set(CORVEXA_GNOME_EXTENSION corvexa-focus@brindlecove.com)
# Every version a form is declared for; the module form's list ends at the newest shell it
# has been tried with (Debian 13's).
set(CORVEXA_GNOME_LEGACY_VERSIONS 43 44)
set(CORVEXA_GNOME_MODULE_VERSIONS 45 46 47 48)
set(CORVEXA_GNOME_SHELL_VERSION "" CACHE STRING
  "Major version of the GNOME Shell the extension is installed for (empty: found on this machine)")

set(gs_src ${CMAKE_SOURCE_DIR}/data/gnome-shell/${CORVEXA_GNOME_EXTENSION})
set(gs_out ${CMAKE_BINARY_DIR}/gnome-shell)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${gs_src}/focused_window.js ${gs_src}/legacy.js ${gs_src}/module.js ${gs_src}/metadata.json.in)

# Writes FILE with TEXT, leaving it untouched when it already holds that text.
function(corvexa_write_if_changed file text)
  if(EXISTS ${file})
    file(READ ${file} old)
    if(old STREQUAL text)
      return()
    endif()
  endif()
  file(WRITE ${file} "${text}")
endfunction()

file(READ ${gs_src}/focused_window.js gs_body)
file(READ ${gs_src}/metadata.json.in gs_metadata_in)
foreach(form legacy module)
  file(READ ${gs_src}/${form}.js text)
  string(REPLACE "@BODY@" "${gs_body}" text "${text}")
  string(PREPEND text "// Made by the build from data/gnome-shell/${CORVEXA_GNOME_EXTENSION}/${form}.js and focused_window.js.\n")
  string(TOUPPER ${form} FORM)
  list(JOIN CORVEXA_GNOME_${FORM}_VERSIONS "\", \"" versions)
  string(REPLACE "@SHELL_VERSIONS@" "\"${versions}\"" metadata "${gs_metadata_in}")
  corvexa_write_if_changed(${gs_out}/${form}/${CORVEXA_GNOME_EXTENSION}/extension.js "${text}")
  corvexa_write_if_changed(${gs_out}/${form}/${CORVEXA_GNOME_EXTENSION}/metadata.json "${metadata}")
endforeach()

# The shell's major version: as set, else the installed shell's, else the one the system's
# package archive offers (a machine that builds the program need not run GNOME).
set(gs_version "${CORVEXA_GNOME_SHELL_VERSION}")
set(gs_seen "as set")
if(NOT gs_version)
  find_program(GNOME_SHELL_PROGRAM gnome-shell)
  if(GNOME_SHELL_PROGRAM)
    # Asked with a session bus address that leads nowhere: the shell connects to the session
    # bus even to tell its version, and the desktop that a build runs in is none of its business.
    execute_process(COMMAND ${CMAKE_COMMAND} -E env DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/bus
                            ${GNOME_SHELL_PROGRAM} --version OUTPUT_VARIABLE out ERROR_QUIET TIMEOUT 30)
    if(out MATCHES "GNOME Shell ([0-9]+)")
      set(gs_version ${CMAKE_MATCH_1})
      set(gs_seen "installed")
    endif()
  endif()
endif()
if(NOT gs_version)
  find_program(APT_CACHE_PROGRAM apt-cache)
  if(APT_CACHE_PROGRAM)
    execute_process(COMMAND ${APT_CACHE_PROGRAM} policy gnome-shell OUTPUT_VARIABLE out ERROR_QUIET TIMEOUT 30)
    if(out MATCHES "Candidate: ([0-9]+:)?([0-9]+)\\.")
      set(gs_version ${CMAKE_MATCH_2})
      set(gs_seen "offered by the package archive")
    endif()
  endif()
endif()
if(gs_version AND gs_version LESS 45)
  set(CORVEXA_GNOME_EXTENSION_FORM legacy)
else()
  # Unknown: today's shells take the module form.
  set(CORVEXA_GNOME_EXTENSION_FORM module)
  if(NOT gs_version)
    set(gs_seen "not found; taking the newest")
  endif()
endif()
message(STATUS "GNOME Shell extension: the ${CORVEXA_GNOME_EXTENSION_FORM} form, for GNOME Shell ${gs_version} (${gs_seen})")

set(gs_chosen ${gs_out}/extensions/${CORVEXA_GNOME_EXTENSION})
foreach(f extension.js metadata.json)
  file(READ ${gs_out}/${CORVEXA_GNOME_EXTENSION_FORM}/${CORVEXA_GNOME_EXTENSION}/${f} text)
  corvexa_write_if_changed(${gs_chosen}/${f} "${text}")
endforeach()
install(DIRECTORY ${gs_chosen} DESTINATION ${CMAKE_INSTALL_DATADIR}/gnome-shell/extensions)
