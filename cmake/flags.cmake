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
# Source files are recorded by their path in the source tree and the folder
# each was compiled in as ".", on every platform, so that a program is the
# same bytes wherever the tree and the build folder lie (the problem packages
# hold programs; the Windows ZIP's .debug files hold no path of the machine
# that built them) and addr2line names files as ./game/eval.cc, to be read in
# the source tree. The Makefile generators compile each target in its own
# folder, Ninja in the top of the build folder: both are mapped, the target's
# own folder first (GCC tries the last of these options first), so that both
# give the same bytes.
add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/= -ffile-prefix-map=${CMAKE_BINARY_DIR}=.
                    -ffile-prefix-map=$<TARGET_PROPERTY:BINARY_DIR>=.)
