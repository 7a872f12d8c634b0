// The table of system calls that each platform back end fills from its list
// of calls (posix/calls.h, win32/calls.h). Internal to the run-time library.
#pragma once

#include <cstddef>

#include "runtime/platform.h"

namespace plat {

struct Syscall {
  const char* name;
  SyscallPtr real;
  SyscallPtr current;
};

// The back end's table, its rows in the order of its list.
Syscall* syscall_table(std::size_t* count);

}  // namespace plat
