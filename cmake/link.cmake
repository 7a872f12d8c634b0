# How the kit's programs are linked.
#
# On Linux every program is one self-contained position-independent file
# (-static-pie): no program interpreter and no shared library, so it starts on
# any Linux whatever C library the machine has (a judgehost on an older
# distribution included), its start-up loads nothing and its resident memory
# holds only what it uses. Being position-independent, it is still loaded at a
# random base, so the places of a stop report stay offsets into the file that
# addr2line resolves (plain -static would make them absolute addresses).
#
# The sanitizer build stays dynamic: the sanitizers' run-times are shared
# libraries. Windows programs are linked statically their own way (flags.cmake).
if(NOT WIN32 AND NOT KIT_SANITIZE)
  set(KIT_STATIC_PROGRAMS ON)
  # Code of every library a program links must be position-independent; the
  # compiler may default to it already.
  add_compile_options(-fPIE)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static-pie)
  check_cxx_source_compiles("#include <cstdio>
int main() { std::puts(\"\"); }" KIT_HAVE_STATIC_PIE)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  if(NOT KIT_HAVE_STATIC_PIE)
    message(FATAL_ERROR "the compiler cannot link with -static-pie: the C library's static files "
      "(libc6-dev: rcrt1.o, libc.a) and a static libstdc++ are needed")
  endif()
else()
  set(KIT_STATIC_PROGRAMS OFF)
endif()

# kit_program(<target>): links the executable <target> as every program of
# the kit is linked (see above). The root CMakeLists.txt applies it to every
# executable of the program folders; a test-only program whose stop reports
# the tests read calls it itself.
function(kit_program target)
  if(KIT_STATIC_PROGRAMS)
    target_link_options(${target} PRIVATE -static-pie)
  endif()
endfunction()
