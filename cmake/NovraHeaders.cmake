# novra_export_headers(<target> [BASE dir] [HEADERS h...])
# Gives a library a public include root in the build tree that holds only its
# own headers, linked under their path below BASE (src/ unless told), so that
# `#include "platform/report/Report.h"` reads as before while an include of a
# layer the library does not link fails to build. HEADERS defaults to every
# header under the library's folder. The folder itself stays a private
# include directory for the sources' same-folder includes.
function(novra_export_headers target)
  cmake_parse_arguments(H "" "BASE" "HEADERS" ${ARGN})
  if(NOT H_BASE)
    set(H_BASE ${PROJECT_SOURCE_DIR}/src)
  endif()
  if(NOT H_HEADERS)
    file(GLOB_RECURSE H_HEADERS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  endif()
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  # Rebuilt at each configure: a header removed from the library leaves no link behind.
  file(REMOVE_RECURSE ${root})
  foreach(header IN LISTS H_HEADERS)
    file(RELATIVE_PATH relative ${H_BASE} ${header})
    if(relative MATCHES "^\\.\\./")
      message(FATAL_ERROR "${target}: header ${header} lies outside ${H_BASE}")
    endif()
    get_filename_component(folder ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${folder})
    file(CREATE_LINK ${header} ${root}/${relative} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
endfunction()
