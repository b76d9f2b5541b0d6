# GoogleTest built -m32 from the sources Debian ships in /usr/src/googletest.
set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
include(GoogleTest)

# add_unit_test(<name> SOURCES ... LIBS ...): one GoogleTest program under CTest.
function(add_unit_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest_main GTest::gmock)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  # Two settings go as two properties: CMake 3.25 splits one ENVIRONMENT
  # list into separate values when it hands the discovered tests theirs.
  # A parametrised case is named by its own name (or its index), not by its
  # value: a struct's value prints as its raw bytes, padding included, which
  # made names of over 200 columns that changed from run to run.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST NO_PRETTY_VALUES
    PROPERTIES ENVIRONMENT "BUILD_DIR=${CMAKE_BINARY_DIR}" ENVIRONMENT_MODIFICATION "SOURCE_DIR=set:${CMAKE_SOURCE_DIR}")
endfunction()
