# The Wayland side of the Linux layer: protocol code generated from the protocol files Debian
# ships, linked into the Linux platform module (and its sanitized twin); and the desktop
# shell add-ons that report the focused window on KDE Plasma and GNOME, installed with the
# program's data.
pkg_check_modules(WAYLAND_CLIENT REQUIRED IMPORTED_TARGET wayland-client)
pkg_get_variable(WAYLAND_PROTOCOLS_DIR wayland-protocols pkgdatadir)
find_program(WAYLAND_SCANNER wayland-scanner REQUIRED)
if(NOT WAYLAND_PROTOCOLS_DIR)
  message(FATAL_ERROR "wayland-protocols is missing: run scripts/install-deps")
endif()
set(CORVEXA_PLASMA_PROTOCOLS_DIR /usr/share/plasma-wayland-protocols)

set(wl_out ${CMAKE_BINARY_DIR}/generated/wayland)
file(MAKE_DIRECTORY ${wl_out})
set(wl_generated "")
foreach(pair
    "ext-idle-notify-v1|${WAYLAND_PROTOCOLS_DIR}/staging/ext-idle-notify/ext-idle-notify-v1.xml"
    "kde-idle|${CORVEXA_PLASMA_PROTOCOLS_DIR}/idle.xml")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 stem)
  list(GET parts 1 xml)
  if(NOT EXISTS ${xml})
    message(FATAL_ERROR "${xml} is missing: run scripts/install-deps")
  endif()
  add_custom_command(OUTPUT ${wl_out}/${stem}-client-protocol.h
    COMMAND ${WAYLAND_SCANNER} client-header ${xml} ${wl_out}/${stem}-client-protocol.h
    DEPENDS ${xml} VERBATIM)
  add_custom_command(OUTPUT ${wl_out}/${stem}-protocol.c
    COMMAND ${WAYLAND_SCANNER} private-code ${xml} ${wl_out}/${stem}-protocol.c
    DEPENDS ${xml} VERBATIM)
  list(APPEND wl_generated ${wl_out}/${stem}-client-protocol.h ${wl_out}/${stem}-protocol.c)
endforeach()
foreach(t corvexa_platform_linux corvexa_platform_linux_san)
  if(TARGET ${t})
    target_sources(${t} PRIVATE ${wl_generated})
    target_link_libraries(${t} PUBLIC PkgConfig::WAYLAND_CLIENT)
  endif()
endforeach()

include(GNUInstallDirs)
include(GnomeShellExtension)

# The KWin script travels inside the program: it is written out with the program's bus name
# when loaded, so the text is part of the build.
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/data/kwin/active_window.js)
file(READ ${CMAKE_SOURCE_DIR}/data/kwin/active_window.js KWIN_SCRIPT)
configure_file(${CMAKE_SOURCE_DIR}/cmake/kwin_script.h.in ${CMAKE_BINARY_DIR}/generated/kwin_script.h @ONLY)
