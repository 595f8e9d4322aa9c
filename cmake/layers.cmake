# SPDX-License-Identifier: GPL-3.0-or-later
# Each layer sees only its own headers and those of the layers it links. A layer's
# headers are reached as "<folder>/<name>.h" through a folder of links in the build tree
# that holds just that layer's headers, so an include of a layer that is not linked
# fails to compile.
#
# sotrilka_layer(<target> <folder> [HEADERS <names>...])
#   HEADERS: the headers of <folder> that belong to <target> (default: all of them).
function(sotrilka_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "HEADERS")
  if(NOT arg_HEADERS)
    file(GLOB headers RELATIVE ${PROJECT_SOURCE_DIR}/${folder} CONFIGURE_DEPENDS
      ${PROJECT_SOURCE_DIR}/${folder}/*.h)
  else()
    set(headers ${arg_HEADERS})
  endif()
  set(root ${PROJECT_BINARY_DIR}/layers/${target})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root}/${folder})
  foreach(header IN LISTS headers)
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${header} ${root}/${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PRIVATE sotrilka_warnings)
  endif()
endfunction()

# sotrilka_agent_library(<folder> <sources>...)
#   An agent layer: the library sotrilka_<folder> (alias sotrilka::<folder>) of <sources>,
#   on the world alone.
function(sotrilka_agent_library folder)
  set(target sotrilka_${folder})
  add_library(${target} STATIC ${ARGN})
  add_library(sotrilka::${folder} ALIAS ${target})
  sotrilka_layer(${target} ${folder})
  target_link_libraries(${target} PUBLIC sotrilka_world)
  # GCC pairs an agent's X and Y into vector registers and back around every move, which
  # costs more instructions than it saves.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-fno-tree-slp-vectorize>)
endfunction()
