// The kernel32 calls of the Win32 back end, and its one mapping of Win32
// error numbers to I/O codes. Internal to the back end.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform.h"
#include "runtime/win32/system.h"
#include "runtime/syscalls.h"

namespace plat {
namespace win32 {

// Every kernel32 call of this layer goes through the table `g_syscalls`, so
// that a test can replace one by name. `current` starts as the real call.
// The list of calls: the table and its index are both made from it, so that
// they cannot disagree.
#define KIT_SYSCALLS(X)                                                                     \
  X(GetStdHandle) X(ReadFile) X(WriteFile) X(CloseHandle) X(GetLastError) X(GetConsoleMode) \
  X(GetConsoleOutputCP) X(GetCurrentDirectoryW) X(SetCurrentDirectoryW) X(GetTickCount)     \
  X(ExitProcess) X(GetFileType) X(CreateFileW) X(GetFullPathNameW) X(GetFileAttributesW)    \
  X(FormatMessageW) X(GetFileInformationByHandleEx) X(GetFileInformationByHandle)           \
  X(MoveFileExW) X(DeleteFileW) X(MultiByteToWideChar) X(GetCurrentProcessId)               \
  X(GetFinalPathNameByHandleW) X(FlushFileBuffers) X(SetConsoleCtrlHandler)

#define KIT_SYSCALL_INDEX(fn) CALL_##fn,
enum SyscallIndex { KIT_SYSCALLS(KIT_SYSCALL_INDEX) CALL_COUNT };
#undef KIT_SYSCALL_INDEX

extern Syscall g_syscalls[CALL_COUNT];

// The call now in use, with the real call's type.
#define SYS(fn) (*reinterpret_cast<decltype(&::fn)>(g_syscalls[CALL_##fn].current))

std::uint16_t io_code(std::uint32_t err);

// The reason of the last failure of this layer, for last_error_text(): a
// Win32 error number, or a text of our own where the failure has none.
extern DWORD g_last_error;
extern const char* g_last_reason;

// A failure of this layer: its number recorded, its I/O code returned.
std::uint16_t failed(DWORD err);
// A refusal of our own (no error number): "access denied" with `reason` as
// its text.
std::uint16_t refused(const char* reason);

// The UTF-8 text of a Windows name or message; an unpaired surrogate becomes
// U+FFFD.
std::string wide_text(const std::wstring& w);

// Paths, shared by the files and the working folder (win32/folders.cc).
// The long working folder of set_cwd, or empty.
extern std::wstring g_long_cwd;
bool absolute(const std::wstring& p);
// Relative to the working folder itself, not to a drive's root or folder.
bool relative(const std::wstring& p);
// The full, normalised form of p from the working folder; empty on failure.
std::wstring full_form(const std::wstring& p);
// The \\?\ form of a full path.
std::wstring long_form(const std::wstring& full);

// Files (win32/platform.cc), shared with the files written whole
// (win32/whole.cc).
// The name the system is given for `path`, or the failure's code.
std::uint16_t name_for_system(const std::u16string& path, std::wstring* name);
// True when the last name of path is a legacy device name (NUL, COM1...).
bool names_device(const std::u16string& path);
// Mode::WRITE_WHOLE of plat::open (win32/whole.cc).
std::uint16_t open_whole(const std::u16string& path, Handle* out, bool* whole);

}  // namespace win32
}  // namespace plat
