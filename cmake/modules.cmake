# add_translator(<name> SOURCES ... LIBS ...): a module the host loads, named
# exactly <name>.so in build/lib.
function(add_translator name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${T_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden)
  target_link_libraries(${name} PRIVATE ${T_LIBS})
  if(NOT FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

# add_standin(<target> <test prefix> LIBS ... [TEST_LIBS ...] [TEST_DEPENDS ...]):
# a Windows stand-in under platform/. Every .cpp of the folder goes into one
# library, shared so that the host and the modules it loads share its state
# (static in a fuzz program, which is one process alone); every
# tests/<name>_test.cpp is a test program <prefix>_<name>, linked with the
# stand-in and the shared test helpers unless TEST_LIBS says otherwise, and
# built after TEST_DEPENDS (what it loads at run time).
function(add_standin name prefix)
  cmake_parse_arguments(S "" "" "LIBS;TEST_LIBS;TEST_DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${name} ${STANDIN_LIBRARY_TYPE} ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/platform ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${S_LIBS})
  if(NOT FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  if(NOT BUILD_TESTING)
    return()
  endif()
  if(NOT S_TEST_LIBS)
    set(S_TEST_LIBS ${name} testsupport)
  endif()
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*_test.cpp)
  foreach(source ${tests})
    get_filename_component(test_name ${source} NAME_WE)
    add_unit_test(${prefix}_${test_name} SOURCES ${source} LIBS ${S_TEST_LIBS})
    if(S_TEST_DEPENDS)
      add_dependencies(${prefix}_${test_name} ${S_TEST_DEPENDS})
    endif()
  endforeach()
endfunction()
