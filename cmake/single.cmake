# The checker as one C++ source file, build/single/ticketjudge.cpp (written by
# cmake/single_source.cmake), from the same lists the build compiles: the
# portable run-time library, both back ends with their entries, and the
# sources of ticketjudge_core and ticketjudge. Installed by cmake/install.cmake.
set(KIT_SINGLE_SOURCE ${CMAKE_BINARY_DIR}/single/ticketjudge.cpp)

set(kit_single_common ${KIT_RUNTIME_PORTABLE_FILES})
foreach(target ticketjudge_core ticketjudge)
  get_target_property(kit_sources ${target} SOURCES)
  get_target_property(kit_dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH kit_dir ${CMAKE_SOURCE_DIR} ${kit_dir})
  foreach(file ${kit_sources})
    if(file MATCHES "\\.cc$")
      list(APPEND kit_single_common ${kit_dir}/${file})
    endif()
  endforeach()
endforeach()

set(kit_single_lists ${CMAKE_BINARY_DIR}/single/lists.cmake)
file(GENERATE OUTPUT ${kit_single_lists} CONTENT
"set(KIT_SINGLE_VERSION \"${PROJECT_VERSION}\")
set(KIT_SINGLE_COMMON \"${kit_single_common}\")
set(KIT_SINGLE_WIN32 \"${KIT_RUNTIME_WIN32_FILES}\")
set(KIT_SINGLE_POSIX \"${KIT_RUNTIME_POSIX_FILES}\")
")

# Every file of the tree that can end up in it: a new header is seen at the
# next configure.
file(GLOB kit_single_inputs CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/runtime/*.h ${CMAKE_SOURCE_DIR}/runtime/*.cc
  ${CMAKE_SOURCE_DIR}/runtime/posix/* ${CMAKE_SOURCE_DIR}/runtime/win32/*
  ${CMAKE_SOURCE_DIR}/ticketjudge/*.h ${CMAKE_SOURCE_DIR}/ticketjudge/*.cc)

add_custom_command(OUTPUT ${KIT_SINGLE_SOURCE}
  COMMAND ${CMAKE_COMMAND} -DKIT_ROOT=${CMAKE_SOURCE_DIR} -DKIT_LISTS=${kit_single_lists}
    -DKIT_OUT=${KIT_SINGLE_SOURCE} -P ${CMAKE_SOURCE_DIR}/cmake/single_source.cmake
  DEPENDS ${CMAKE_SOURCE_DIR}/cmake/single_source.cmake ${kit_single_lists} ${kit_single_inputs}
  COMMENT "Writing the checker's single source file" VERBATIM)
add_custom_target(single_source ALL DEPENDS ${KIT_SINGLE_SOURCE})
