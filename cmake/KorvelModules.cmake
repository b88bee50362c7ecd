# SPDX-License-Identifier: GPL-2.0-or-later
# Modules whose boundaries the build keeps.
#
# Every module gets a folder of its own under <build>/include holding links to
# exactly the headers it offers, and only that folder goes on the include path
# of the modules that link it. Sources keep including headers by their place
# under src/ ("engine/objops.h"), but a header of a module that is not linked
# is simply not there: including it is a compile error, not a review comment.

set(KORVEL_INCLUDE_ROOT ${CMAKE_BINARY_DIR}/include)

# Links src/<header> into <root>/<header> for every header given.
function(korvel_link_headers root)
  foreach(header ${ARGN})
    get_filename_component(folder ${header} DIRECTORY)
    file(MAKE_DIRECTORY ${root}/${folder})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${header} ${root}/${header} SYMBOLIC)
  endforeach()
endfunction()

# korvel_module(NAME SOURCES ... HEADERS ... [INTERNAL_HEADERS ...]
#               [HEADER_USES ...] [USES ...])
#   HEADERS           what other modules may include
#   INTERNAL_HEADERS  headers only the module's own sources include
#   HEADER_USES       modules the module's headers include (linked publicly)
#   USES              modules only its sources call (linked privately)
function(korvel_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" ""
                        "SOURCES;HEADERS;INTERNAL_HEADERS;HEADER_USES;USES")
  add_library(korvel_${name} STATIC ${arg_SOURCES})
  korvel_link_headers(${KORVEL_INCLUDE_ROOT}/${name} ${arg_HEADERS})
  target_include_directories(korvel_${name} PUBLIC ${KORVEL_INCLUDE_ROOT}/${name})
  if(arg_INTERNAL_HEADERS)
    korvel_link_headers(${KORVEL_INCLUDE_ROOT}/${name}-internal ${arg_INTERNAL_HEADERS})
    target_include_directories(korvel_${name} PRIVATE ${KORVEL_INCLUDE_ROOT}/${name}-internal)
  endif()
  target_link_libraries(korvel_${name} PUBLIC ${arg_HEADER_USES} PRIVATE ${arg_USES})
endfunction()

# A set of headers without code of its own (an interface on a module).
function(korvel_header_set name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;USES")
  add_library(korvel_${name} INTERFACE)
  korvel_link_headers(${KORVEL_INCLUDE_ROOT}/${name} ${arg_HEADERS})
  target_include_directories(korvel_${name} INTERFACE ${KORVEL_INCLUDE_ROOT}/${name})
  target_link_libraries(korvel_${name} INTERFACE ${arg_USES})
endfunction()

# A module of the program itself. After it is built, the functions it calls
# from outside are checked: standard I/O, files, the environment and SDL
# belong to the platform alone.
function(korvel_program_module name)
  korvel_module(${name} ${ARGN})
  add_custom_command(TARGET korvel_${name} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DNM=${CMAKE_NM} -DLIBRARY=$<TARGET_FILE:korvel_${name}>
            -P ${CMAKE_SOURCE_DIR}/cmake/CheckModuleCalls.cmake
    VERBATIM)
endfunction()
