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
