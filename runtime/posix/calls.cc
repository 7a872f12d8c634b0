#include "runtime/posix/calls.h"

#include <errno.h>

#include <cstring>
#include <string>

#include "runtime/codes.h"

namespace plat {
namespace posix {

#define KIT_SYSCALL_ROW(fn) {#fn, reinterpret_cast<SyscallPtr>(&real_##fn), reinterpret_cast<SyscallPtr>(&real_##fn)},
Syscall g_syscalls[CALL_COUNT] = {KIT_SYSCALLS(KIT_SYSCALL_ROW)};
#undef KIT_SYSCALL_ROW

namespace {

bool folder_part_missing(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash == name) return false;
  std::string folder(name, static_cast<std::size_t>(slash - name));
  struct stat st;
  return SYS(stat)(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// The reason of the last failure of this layer, for last_error_text(): an
// errno value, or a text of our own where the failure has no errno.
int g_last_errno = 0;
const char* g_last_reason = nullptr;

struct ErrorCode {
  int err;
  Op op;  // OP_ANY: every operation
  std::uint16_t code;
};

// errno -> I/O code, the first row that matches. The codes are those of the
// conditions they name (2 file not found, 3 path not found, 4 too many open
// files, 5 access denied or file in use, 6 invalid handle, 101 disk full,
// 150..162 the medium and device faults: 19..31 plus 131); the others use
// the matching Windows error number. Every code is within 1..255, so a stop
// with it never exits with status 0.
const ErrorCode ERROR_CODES[] = {
    {ENOENT, OP_ANY, IO_FILE_NOT_FOUND},
    {ENOTDIR, OP_ANY, IO_PATH_NOT_FOUND},
    {ENAMETOOLONG, OP_ANY, IO_PATH_NOT_FOUND},
    {ELOOP, OP_ANY, IO_PATH_NOT_FOUND},
    {EMFILE, OP_ANY, IO_TOO_MANY_OPEN_FILES},
    {ENFILE, OP_ANY, IO_TOO_MANY_OPEN_FILES},
    {EACCES, OP_ANY, IO_ACCESS_DENIED},
    {EPERM, OP_ANY, IO_ACCESS_DENIED},
    {EISDIR, OP_ANY, IO_ACCESS_DENIED},
    {EWOULDBLOCK, OP_ANY, IO_ACCESS_DENIED},
    {ETXTBSY, OP_ANY, IO_ACCESS_DENIED},
    {EBUSY, OP_ANY, IO_ACCESS_DENIED},
    {EEXIST, OP_ANY, IO_ACCESS_DENIED},
    {ENOTEMPTY, OP_ANY, IO_ACCESS_DENIED},
    {EBADF, OP_ANY, IO_INVALID_HANDLE},
    {ENOMEM, OP_ANY, IO_NOT_ENOUGH_MEMORY},
    {ENOSPC, OP_ANY, IO_DISK_FULL},
    {EDQUOT, OP_ANY, IO_DISK_FULL},
    {EFBIG, OP_ANY, IO_DISK_FULL},
    {EROFS, OP_ANY, IO_WRITE_PROTECTED},
    {ENXIO, OP_ANY, IO_DRIVE_NOT_READY},
    {ENODEV, OP_ANY, IO_DRIVE_NOT_READY},
    {ENOMEDIUM, OP_ANY, IO_DRIVE_NOT_READY},
    {ESPIPE, OP_ANY, IO_SEEK_ERROR},
    {EMEDIUMTYPE, OP_ANY, IO_UNKNOWN_MEDIA},
    {EIO, OP_READ, IO_READ_FAULT},
    {EIO, OP_WRITE, IO_WRITE_FAULT},
    {EIO, OP_ANY, IO_HARDWARE_FAILURE},
    {EINVAL, OP_ANY, IO_INVALID_PARAMETER},
};

}  // namespace

std::uint16_t io_code(int err, Op op, const char* name) {
  if (err == ENOENT && name != nullptr && folder_part_missing(name)) return IO_PATH_NOT_FOUND;
  for (const ErrorCode& e : ERROR_CODES)
    if (e.err == err && (e.op == OP_ANY || e.op == op)) return e.code;
  // Any other condition: a code of its own, which no other failure gives and
  // which has no text of its own in the checker (so it is never taken for
  // "Out of memory", the text of 1).
  return IO_OTHER_ERROR;
}

std::uint16_t failed(int err, Op op, const char* name) {
  g_last_errno = err;
  g_last_reason = nullptr;
  return io_code(err, op, name);
}

std::uint16_t refused(const char* reason) {
  g_last_errno = 0;
  g_last_reason = reason;
  return IO_ACCESS_DENIED;
}

int last_errno() { return g_last_reason != nullptr ? 0 : g_last_errno; }

}  // namespace posix

using namespace posix;

std::string last_error_text() {
  if (g_last_reason != nullptr) return g_last_reason;
  return std::strerror(g_last_errno);
}

bool last_failure_was_closed_pipe() { return g_last_reason == nullptr && g_last_errno == EPIPE; }

Syscall* syscall_table(std::size_t* count) {
  *count = CALL_COUNT;
  return g_syscalls;
}

}  // namespace plat
