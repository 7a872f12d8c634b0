# The compile flags of every build of the kit: the root project and the
# Windows-only test project both include this file.
add_compile_options(-Wall -Wextra -Werror)
# The stop report walks the chain of frame pointers: keep them everywhere.
add_compile_options(-fno-omit-frame-pointer)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" OR CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  add_compile_options(-mno-omit-leaf-frame-pointer)
endif()
if(WIN32)
  # One self-contained .exe per program: no DLL beyond the system's.
  add_link_options(-static -static-libgcc -static-libstdc++)
endif()
