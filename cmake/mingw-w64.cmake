# Cross build for 64-bit Windows with mingw-w64 (Debian: g++-mingw-w64-x86-64).
#   cmake -S . -B build-win -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake
# The posix thread variant is preferred when installed: it also provides the
# std::thread family; the top CMakeLists links everything statically either way.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(KIT_MINGW_TRIPLE x86_64-w64-mingw32)

find_program(KIT_MINGW_CXX NAMES ${KIT_MINGW_TRIPLE}-g++-posix ${KIT_MINGW_TRIPLE}-g++ REQUIRED)
find_program(KIT_MINGW_CC NAMES ${KIT_MINGW_TRIPLE}-gcc-posix ${KIT_MINGW_TRIPLE}-gcc REQUIRED)
find_program(KIT_MINGW_RC NAMES ${KIT_MINGW_TRIPLE}-windres)
set(CMAKE_C_COMPILER ${KIT_MINGW_CC})
set(CMAKE_CXX_COMPILER ${KIT_MINGW_CXX})
if(KIT_MINGW_RC)
  set(CMAKE_RC_COMPILER ${KIT_MINGW_RC})
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${KIT_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Programs built for Windows are run through Wine when CMake or a test needs to.
find_program(KIT_WINE NAMES wine)
if(KIT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${KIT_WINE})
endif()
