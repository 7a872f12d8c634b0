#include "runtime/win32/calls.h"

#include "runtime/codes.h"

namespace plat {
namespace win32 {

#define KIT_SYSCALL_ROW(fn) {#fn, reinterpret_cast<plat::SyscallPtr>(&::fn), reinterpret_cast<plat::SyscallPtr>(&::fn)},
Syscall g_syscalls[CALL_COUNT] = {KIT_SYSCALLS(KIT_SYSCALL_ROW)};
#undef KIT_SYSCALL_ROW

DWORD g_last_error = 0;
const char* g_last_reason = nullptr;

// The one mapping from a Win32 error number to an I/O code. A row maps the
// numbers first..last onto code, code + 1, ...; numbers in no row stay as
// they are. Two cases the table cannot express keep the result nonzero: a
// failure that left no error number (CreateFileA returning 0) is an invalid
// handle, 6, and a number beyond 16 bits becomes 65535.
std::uint16_t io_code(std::uint32_t err) {
  static const struct {
    std::uint32_t first, last;
    std::uint16_t code;
  } ERROR_CODES[] = {
      {19, 31, IO_WRITE_PROTECTED},  // write-protected medium ... general failure: 150..162
      {32, 32, IO_ACCESS_DENIED},    // sharing violation: the file is open elsewhere
      {112, 112, IO_DISK_FULL},      // disk full
      {145, 145, IO_ACCESS_DENIED},  // folder not empty
      {183, 183, IO_ACCESS_DENIED},  // already exists
  };
  for (const auto& row : ERROR_CODES)
    if (err >= row.first && err <= row.last) return static_cast<std::uint16_t>(row.code + (err - row.first));
  if (err == 0) return IO_INVALID_HANDLE;
  if (err > 0xFFFF) return 0xFFFF;
  return static_cast<std::uint16_t>(err);
}

std::uint16_t failed(DWORD err) {
  g_last_error = err;
  g_last_reason = nullptr;
  return io_code(err);
}

}  // namespace win32

using namespace win32;

Syscall* syscall_table(std::size_t* count) {
  *count = CALL_COUNT;
  return g_syscalls;
}

}  // namespace plat
