# cmake -DBINARY=... -DPREFIX=... -DSOURCE_DIR=... -DBUILD_DIR=... -DOUT=... -P TestLabels.cmake
# Writes OUT, a CTest script that gives each test of a GoogleTest binary the label of the source
# it tests, so that `ctest -L src/tracker/store_reader.cpp` runs that source's tests alone. The
# source is found from the file that holds the test, as GoogleTest lists it:
# tests/unit/<folder>/<name>_test.cpp tests src/<folder>/<name>.cpp, or src/<folder>/<name>.h
# where that header is the whole source. A test of a behaviour across several sources, in a file
# that names none of them, is labelled with its own file.
# The test names are those gtest_discover_tests gives: PREFIX, then Suite.Test.
execute_process(COMMAND ${BINARY} --gtest_list_tests --gtest_output=json:${OUT}.json
                RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${BINARY} could not list its tests (${rc})")
endif()
file(READ ${OUT}.json listing)

set(script "")
string(JSON suites LENGTH "${listing}" testsuites)
set(i 0)
while(i LESS suites)
  string(JSON suite GET "${listing}" testsuites ${i} name)
  string(JSON tests LENGTH "${listing}" testsuites ${i} testsuite)
  set(j 0)
  while(j LESS tests)
    string(JSON test GET "${listing}" testsuites ${i} testsuite ${j} name)
    string(JSON file GET "${listing}" testsuites ${i} testsuite ${j} file)
    # Parameterised tests are named as gtest_discover_tests names them: the value in place of
    # the index, the type after the test.
    string(JSON value ERROR_VARIABLE no_value GET "${listing}" testsuites ${i} testsuite ${j}
           value_param)
    string(JSON type ERROR_VARIABLE no_type GET "${listing}" testsuites ${i} testsuite ${j}
           type_param)
    set(name "${suite}.${test}")
    if(NOT no_value)
      string(REGEX REPLACE "/[0-9]+$" "/${value}" pretty_test "${test}")
      set(name "${suite}.${pretty_test}")
    elseif(NOT no_type)
      string(REGEX REPLACE "/.*" "" pretty_suite "${suite}")
      set(name "${pretty_suite}.${test}<${type}>")
    endif()
    # Disabled tests are registered without their prefix.
    string(REGEX REPLACE "^DISABLED_" "" name "${name}")
    string(REPLACE ".DISABLED_" "." name "${name}")
    # A compiler cache may have compiled the file under a path relative to the build folder.
    get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${BUILD_DIR}")
    file(RELATIVE_PATH rel "${SOURCE_DIR}" "${file}")
    set(label "${rel}")
    if(rel MATCHES "^tests/unit/(.*)_test\\.cpp$")
      if(EXISTS "${SOURCE_DIR}/src/${CMAKE_MATCH_1}.cpp")
        set(label "src/${CMAKE_MATCH_1}.cpp")
      elseif(EXISTS "${SOURCE_DIR}/src/${CMAKE_MATCH_1}.h")
        set(label "src/${CMAKE_MATCH_1}.h")
      endif()
    endif()
    string(APPEND script
           "set_tests_properties([==[${PREFIX}${name}]==] PROPERTIES LABELS [==[${label}]==])\n")
    math(EXPR j "${j} + 1")
  endwhile()
  math(EXPR i "${i} + 1")
endwhile()
file(WRITE ${OUT} "${script}")
