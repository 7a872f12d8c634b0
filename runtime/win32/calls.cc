#include "runtime/win32/calls.h"

#include <string>

#include "runtime/codes.h"
#include "runtime/utf8.h"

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
// failure that left no error number (CreateFileW returning 0) is an invalid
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

std::uint16_t refused(const char* reason) {
  g_last_error = 0;
  g_last_reason = reason;
  return IO_ACCESS_DENIED;
}

std::string wide_text(const std::wstring& w) {
  return rt::utf16_to_utf8(std::u16string(w.begin(), w.end()), rt::LoneSurrogate::REPLACEMENT);
}

}  // namespace win32

using namespace win32;

std::string last_error_text() {
  if (g_last_reason != nullptr) return g_last_reason;
  wchar_t buf[512];
  DWORD n = SYS(FormatMessageW)(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, g_last_error, 0,
                                buf, sizeof buf / sizeof buf[0], nullptr);
  if (n == 0) return "error " + std::to_string(g_last_error);
  std::wstring text(buf, n);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return wide_text(text);
}

bool last_failure_was_closed_pipe() {
  return g_last_reason == nullptr && (g_last_error == ERROR_BROKEN_PIPE || g_last_error == ERROR_NO_DATA);
}

Syscall* syscall_table(std::size_t* count) {
  *count = CALL_COUNT;
  return g_syscalls;
}

}  // namespace plat
