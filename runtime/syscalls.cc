/*
 * Swaps the current pointer of rows found by name in the back end's table, leaving real untouched
 * so that an override can be undone.
 */
#include "runtime/syscalls.h"

#include <cstring>

namespace plat {

namespace {

Syscall* find(const char* name) {
  std::size_t count = 0;
  Syscall* table = syscall_table(&count);
  for (std::size_t i = 0; i < count; i++)
    if (std::strcmp(table[i].name, name) == 0) return &table[i];
  return nullptr;
}

}  // namespace

bool set_syscall(const char* name, SyscallPtr fn) {
  Syscall* s = find(name);
  // A null fn puts the real call back; an unknown name changes nothing and returns false.
  if (s != nullptr) s->current = fn != nullptr ? fn : s->real;
  return s != nullptr;
}

SyscallPtr get_syscall(const char* name) {
  const Syscall* s = find(name);
  return s != nullptr ? s->current : nullptr;
}

void reset_syscalls() {
  std::size_t count = 0;
  Syscall* table = syscall_table(&count);
  for (std::size_t i = 0; i < count; i++) table[i].current = table[i].real;
}

}  // namespace plat
