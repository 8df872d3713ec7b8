# corvexa_module(NAME DIRS dir... [LINKS target...] [SOURCES file...])
# A static library from every .cpp directly inside DIRS. With CORVEXA_SANITIZERS a twin
# NAME_san is built from the same sources with AddressSanitizer and UBSan; its links to other
# modules go to their _san twins, so the sanitized unit tests run on sanitized code only.
set(CORVEXA_MODULES "" CACHE INTERNAL "")

function(corvexa_module name)
  cmake_parse_arguments(M "" "" "DIRS;LINKS;SOURCES" ${ARGN})
  set(srcs ${M_SOURCES})
  foreach(d ${M_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    set(stub ${CMAKE_BINARY_DIR}/module_stubs/${name}.cpp)
    file(WRITE ${stub} "// ${name} has no sources yet\n")
    set(srcs ${stub})
  endif()
  set(variants "")
  list(APPEND variants "${name}|")
  if(CORVEXA_SANITIZERS)
    list(APPEND variants "${name}_san|_san")
  endif()
  foreach(v ${variants})
    string(REPLACE "|" ";" parts "${v}")
    list(GET parts 0 target)
    list(LENGTH parts n)
    set(suffix "")
    if(n GREATER 1)
      list(GET parts 1 suffix)
    endif()
    add_library(${target} STATIC ${srcs})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR}/src ${CMAKE_BINARY_DIR}/generated)
    set(links "")
    foreach(l ${M_LINKS})
      if(l IN_LIST CORVEXA_MODULES)
        list(APPEND links ${l}${suffix})
      else()
        list(APPEND links ${l})
      endif()
    endforeach()
    target_link_libraries(${target} PUBLIC ${links})
    if(suffix STREQUAL "_san")
      target_compile_options(${target} PUBLIC ${CORVEXA_SAN_FLAGS})
      target_link_options(${target} PUBLIC ${CORVEXA_SAN_FLAGS})
    endif()
  endforeach()
  set(CORVEXA_MODULES ${CORVEXA_MODULES} ${name} CACHE INTERNAL "")
endfunction()

# corvexa_unit_test(NAME DIRS dir... LINKS module...)
# One GoogleTest binary per test folder, registered test by test with CTest and each test
# labelled with the source it tests; with sanitizers a NAME_san twin linked against the
# sanitized modules.
function(corvexa_unit_test name)
  cmake_parse_arguments(T "" "" "DIRS;LINKS" ${ARGN})
  set(srcs "")
  foreach(d ${T_DIRS})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    return()
  endif()
  file(GLOB fakes CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/fakes/*.cpp)
  set(variants ${name})
  if(CORVEXA_SANITIZERS)
    list(APPEND variants ${name}_san)
  endif()
  foreach(target ${variants})
    add_executable(${target} ${srcs} ${fakes})
    target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
    set(links "")
    foreach(l ${T_LINKS})
      if(target MATCHES "_san$" AND l IN_LIST CORVEXA_MODULES)
        list(APPEND links ${l}_san)
      else()
        list(APPEND links ${l})
      endif()
    endforeach()
    target_link_libraries(${target} PRIVATE ${links} GTest::gtest GTest::gmock GTest::gtest_main)
    set(prefix "")
    if(target MATCHES "_san$")
      set(prefix "san.")
      target_compile_options(${target} PRIVATE ${CORVEXA_SAN_FLAGS})
      target_link_options(${target} PRIVATE ${CORVEXA_SAN_FLAGS})
      gtest_discover_tests(${target} TEST_PREFIX "san." DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0;UBSAN_OPTIONS=print_stacktrace=1")
    else()
      gtest_discover_tests(${target} DISCOVERY_TIMEOUT 60)
    endif()
    corvexa_label_unit_tests(${target} "${prefix}")
  endforeach()
endfunction()

# corvexa_label_unit_tests(TARGET PREFIX)
# After each build of TARGET, labels each of its tests with the source it tests
# (cmake/TestLabels.cmake); CTest reads the labels after the tests gtest_discover_tests found.
function(corvexa_label_unit_tests target prefix)
  set(labels ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels.cmake)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_labels_include.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DBINARY=$<TARGET_FILE:${target}> -DPREFIX=${prefix}
            -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DBUILD_DIR=${CMAKE_BINARY_DIR} -DOUT=${labels}
            -P ${CMAKE_SOURCE_DIR}/cmake/TestLabels.cmake
    BYPRODUCTS ${labels}
    VERBATIM)
  file(WRITE ${include_file} "if(EXISTS \"${labels}\")\n  include(\"${labels}\")\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# corvexa_integration_test(NAME SOURCES file... [LINKS target...] [HARNESS option...]
#                          [TIMEOUT seconds] [COVERS src/file...])
# A GoogleTest binary run as one CTest test under tests/harness/with-services, with the
# program's path in CORVEXA_BIN. COVERS names the sources whose tests it holds, as its labels:
# `ctest -L src/x.cpp` runs it with the unit tests of src/x.cpp.
function(corvexa_integration_test name)
  cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;LINKS;HARNESS;COVERS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PRIVATE ${T_LINKS} GTest::gtest GTest::gmock GTest::gtest_main)
  add_dependencies(${name} corvexa)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/with-services ${T_HARNESS} -- $<TARGET_FILE:${name}>)
  # Each run brings up a display, buses and a sound server, and often the program with its web
  # engine: counted as two processors, so a small machine runs them one or two at a time.
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS 2
    ENVIRONMENT "CORVEXA_BIN=$<TARGET_FILE:corvexa>;CORVEXA_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVEXA_BUILD_DIR=${CMAKE_BINARY_DIR}")
  if(T_COVERS)
    foreach(source ${T_COVERS})
      if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${source})
        message(FATAL_ERROR "${name} covers ${source}, which does not exist")
      endif()
    endforeach()
    set_tests_properties(${name} PROPERTIES LABELS "${T_COVERS}")
  endif()
endfunction()

# corvexa_node_test(NAME FILE [HARNESS option...] [TIMEOUT seconds])
# A node:test file run as one CTest test under the harness (end-to-end tests of the program).
# A file with a case that skipped itself, and none failed, counts as skipped (node-test.mjs).
function(corvexa_node_test name file)
  cmake_parse_arguments(T "" "TIMEOUT" "HARNESS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  find_program(NODE node REQUIRED)
  add_test(NAME ${name}
    COMMAND ${CMAKE_SOURCE_DIR}/tests/harness/with-services ${T_HARNESS} --
            ${NODE} ${CMAKE_SOURCE_DIR}/tests/harness/node-test.mjs ${file})
  set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT} PROCESSORS 2 SKIP_RETURN_CODE 77
    ENVIRONMENT "CORVEXA_BIN=$<TARGET_FILE:corvexa>;CORVEXA_SOURCE_DIR=${CMAKE_SOURCE_DIR};CORVEXA_BUILD_DIR=${CMAKE_BINARY_DIR};NODE_PATH=${CMAKE_SOURCE_DIR}/frontend/node_modules")
endfunction()
