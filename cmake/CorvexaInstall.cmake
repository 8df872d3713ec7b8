# Install rules and the Debian package.
#
# Everything under packaging/share/ is installed into <prefix>/share keeping its layout, so a
# new data file (a desktop entry, a desktop-shell extension, a script for a window manager) only
# needs to be dropped into the right folder there. The desktop entry, the metainfo and the icons
# are named after the application id, the same one the shell's own data folder carries.
include(GNUInstallDirs)

set(CORVEXA_APP_ID com.brindlecove.app)
set(CORVEXA_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/corvexa)
set(CORVEXA_ICON_SIZES 16 24 32 48 64 128 256)

# The theme icons, rendered from the one drawing. The program depends on them, so whatever
# builds the program also builds everything the install rules take.
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_files "")
foreach(size ${CORVEXA_ICON_SIZES})
  set(png ${icon_dir}/${size}/${CORVEXA_APP_ID}.png)
  add_custom_command(
    OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${icon_dir}/${size}
    COMMAND ${RSVG} -w ${size} -h ${size} ${CMAKE_SOURCE_DIR}/icons/corvexa.svg -o ${png}
    DEPENDS ${CMAKE_SOURCE_DIR}/icons/corvexa.svg
    VERBATIM)
  list(APPEND icon_files ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
add_custom_target(corvexa_icons DEPENDS ${icon_files})
add_dependencies(corvexa corvexa_icons)

install(TARGETS corvexa RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_SOURCE_DIR}/icons/corvexa.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps RENAME ${CORVEXA_APP_ID}.svg)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/share/ DESTINATION ${CMAKE_INSTALL_DATADIR})

# Who the package names as its maintainer: whoever builds and hands it on sets this to their
# own name and address. The default's address is under .invalid, a domain that never exists,
# so that no one's mail is guessed at.
set(CORVEXA_PACKAGE_MAINTAINER "Corvexworks <maintainer@example.invalid>" CACHE STRING
  "The package's maintainer: a name and a mail address in angle brackets")

# The manual page and the changelog, compressed the way Debian keeps them (gzip -9n: no name
# or time inside, so the same text gives the same file).
set(doc_out ${CMAKE_BINARY_DIR}/packaging)
configure_file(${CMAKE_SOURCE_DIR}/packaging/changelog.in ${doc_out}/changelog @ONLY)
set(doc_files "")
foreach(pair "${CMAKE_SOURCE_DIR}/packaging/man/corvexa.1|${doc_out}/man/corvexa.1"
             "${doc_out}/changelog|${doc_out}/doc/changelog")
  string(REPLACE "|" ";" parts "${pair}")
  list(GET parts 0 in)
  list(GET parts 1 out)
  get_filename_component(out_dir ${out} DIRECTORY)
  add_custom_command(
    OUTPUT ${out}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${out_dir}
    COMMAND ${CMAKE_COMMAND} -E copy ${in} ${out}
    COMMAND gzip -9nf ${out}
    DEPENDS ${in}
    VERBATIM)
  list(APPEND doc_files ${out}.gz)
endforeach()
add_custom_target(corvexa_docs DEPENDS ${doc_files})
add_dependencies(corvexa corvexa_docs)
install(FILES ${doc_out}/man/corvexa.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# AppStream 1.0 fails a metainfo without a homepage, which the project does not have; lintian
# reports that failure unless the package says why it is expected (packaging/lintian/corvexa).
# Older AppStream passes it, and lintian of those releases knows no such check.
find_program(APPSTREAMCLI appstreamcli)
if(APPSTREAMCLI)
  execute_process(COMMAND ${APPSTREAMCLI} --version OUTPUT_VARIABLE out ERROR_QUIET TIMEOUT 30)
  if(out MATCHES "version: ([0-9]+)\\.")
    if(CMAKE_MATCH_1 GREATER_EQUAL 1)
      install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian/corvexa
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides)
    endif()
  endif()
endif()

# The documents: the README (where the data lives, how to uninstall), the changelog, the
# licence facts and the licences of the web UI's packages that the program embeds.
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${doc_out}/doc/changelog.gz DESTINATION ${CORVEXA_DOC_DIR})
foreach(pkg preact zustand lucide-preact)
  install(FILES ${CMAKE_SOURCE_DIR}/frontend/node_modules/${pkg}/LICENSE
    DESTINATION ${CORVEXA_DOC_DIR}/licenses/${pkg})
endforeach()

# The Debian package: the same files under /usr, the program stripped, Depends worked out by
# dpkg-shlibdeps from the libraries the program links (the web engine's library brings its
# helper process along), plus the openers the program starts by name, which no link shows.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME corvexa)
set(CPACK_PACKAGE_VENDOR Corvexworks)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "desktop widget panel with an activity tracker and a media controller")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "One small frameless, always-on-top window at the bottom-right of the screen
and a notification-area icon: time per day in the foreground applications, a
controller for the playing media player with its own volume, a quick-launch
shelf, notes, a focus timer, notifications and the weather.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CORVEXA_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "xdg-utils, libglib2.0-bin")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-core, fonts-noto-color-emoji")
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/packages)
include(CPack)
