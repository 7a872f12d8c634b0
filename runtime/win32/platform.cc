// Win32 back end of the platform layer (kernel32 only).
//
// windows.h stays inside this file: its names (the type INPUT, macros such as
// min and max) must never reach the portable code.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstring>
#include <string>

#include "runtime/platform.h"

namespace plat {

// INVALID_HANDLE_VALUE, written as a constant so that it is set before any
// TextFile (program globals included) is constructed.
const Handle INVALID_HANDLE = -1;

}  // namespace plat

namespace {

// Every kernel32 call of this layer goes through this table, so that a test
// can replace one by name. `now` starts as the real call.
struct Syscall {
  const char* name;
  plat::SyscallPtr real;
  plat::SyscallPtr now;
};

#define KIT_SYSCALL(fn) {#fn, reinterpret_cast<plat::SyscallPtr>(&::fn), reinterpret_cast<plat::SyscallPtr>(&::fn)}

Syscall g_syscalls[] = {
    KIT_SYSCALL(GetStdHandle),       KIT_SYSCALL(CreateFileA),          KIT_SYSCALL(ReadFile),
    KIT_SYSCALL(WriteFile),          KIT_SYSCALL(CloseHandle),          KIT_SYSCALL(GetLastError),
    KIT_SYSCALL(GetConsoleMode),     KIT_SYSCALL(GetConsoleOutputCP),   KIT_SYSCALL(GetCurrentDirectoryW),
    KIT_SYSCALL(SetCurrentDirectoryW), KIT_SYSCALL(GetTickCount),       KIT_SYSCALL(ExitProcess),
    KIT_SYSCALL(CreateFileW),        KIT_SYSCALL(GetFullPathNameW),     KIT_SYSCALL(GetFileAttributesW),
};

// Same order as g_syscalls.
enum SyscallIndex {
  SYS_GetStdHandle, SYS_CreateFileA, SYS_ReadFile,
  SYS_WriteFile, SYS_CloseHandle, SYS_GetLastError,
  SYS_GetConsoleMode, SYS_GetConsoleOutputCP, SYS_GetCurrentDirectoryW,
  SYS_SetCurrentDirectoryW, SYS_GetTickCount, SYS_ExitProcess,
  SYS_CreateFileW, SYS_GetFullPathNameW, SYS_GetFileAttributesW,
  SYS_COUNT
};
static_assert(sizeof g_syscalls / sizeof g_syscalls[0] == SYS_COUNT, "syscall table and index differ");

#define SYS(fn) (reinterpret_cast<decltype(&::fn)>(g_syscalls[SYS_##fn].now))

plat::Handle g_std[3] = {plat::INVALID_HANDLE, plat::INVALID_HANDLE, plat::INVALID_HANDLE};

HANDLE win(plat::Handle h) { return reinterpret_cast<HANDLE>(h); }

// The output code pages of a console for which a short count from WriteFile
// still means that everything was written (UTF-16 LE/BE, UTF-32 LE/BE,
// UTF-7, UTF-8: the console counts characters there, not bytes).
const UINT kCountingCodePages[] = {1200, 1201, 12000, 12001, 65000, 65001};

// The one mapping from a Win32 error number to an I/O code. A row maps the
// numbers first..last onto code, code + 1, ...; numbers in no row stay as
// they are. Two cases the table cannot express keep the result nonzero: a
// failure that left no error number (CreateFileA returning 0) is an invalid
// handle, 6, and a number beyond 16 bits becomes 65535.
std::uint16_t io_code_of(std::uint32_t err) {
  static const struct {
    std::uint32_t first, last;
    std::uint16_t code;
  } kTable[] = {
      {19, 31, 150},    // write-protected medium ... general failure: 150..162
      {32, 32, 5},      // sharing violation: the file is open elsewhere
      {112, 112, 101},  // disk full
      {145, 145, 5},    // folder not empty
      {183, 183, 5},    // already exists
  };
  for (const auto& row : kTable)
    if (err >= row.first && err <= row.last) return static_cast<std::uint16_t>(row.code + (err - row.first));
  if (err == 0) return ERROR_INVALID_HANDLE;
  if (err > 0xFFFF) return 0xFFFF;
  return static_cast<std::uint16_t>(err);
}

}  // namespace

namespace plat {

void init() {
  g_std[STD_IN] = reinterpret_cast<Handle>(SYS(GetStdHandle)(STD_INPUT_HANDLE));
  g_std[STD_OUT] = reinterpret_cast<Handle>(SYS(GetStdHandle)(STD_OUTPUT_HANDLE));
  g_std[STD_ERR] = reinterpret_cast<Handle>(SYS(GetStdHandle)(STD_ERROR_HANDLE));
}

Handle std_handle(StdStream which) { return g_std[which]; }

bool is_std_handle(Handle h) { return h == g_std[STD_IN] || h == g_std[STD_OUT] || h == g_std[STD_ERR]; }

namespace {

std::uint16_t opened(HANDLE h, Handle* out) {
  if (h == INVALID_HANDLE_VALUE || h == nullptr) {
    *out = INVALID_HANDLE;
    return io_code_of(SYS(GetLastError)());
  }
  *out = reinterpret_cast<Handle>(h);
  return 0;
}

std::uint16_t open_file(const char* name, DWORD access, DWORD disposition, Handle* out) {
  // Share mode 0: nobody else may open the file while we hold it.
  return opened(SYS(CreateFileA)(name, access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr), out);
}

// The form of a path that the file calls take at any length: a path whose
// absolute form has MAX_PATH characters or more (a short relative path in a
// long working folder too) is given as that absolute form behind the prefix
// \\?\ (or \\?\UNC\ for a share), which lifts the limit. Other paths go as
// they are, so that they mean what they mean everywhere else, and so does a
// path that cannot be made absolute (the file call then reports why). False
// when the path holds a zero character.
bool system_path(const std::u16string& path, std::wstring* out) {
  if (path.find(u'\0') != std::u16string::npos) return false;
  std::wstring p(path.begin(), path.end());
  if (p.compare(0, 4, L"\\\\?\\") == 0) {
    *out = p;
    return true;
  }
  DWORD cap = static_cast<DWORD>(p.size()) + MAX_PATH;
  std::wstring full;
  for (int attempt = 0; attempt < 4 && full.empty(); attempt++) {
    std::wstring buf(cap, L'\0');
    DWORD r = SYS(GetFullPathNameW)(p.c_str(), cap, &buf[0], nullptr);
    if (r == 0) break;
    if (r < cap) full.assign(buf, 0, r);
    cap = r;
  }
  if (full.size() < MAX_PATH || full.compare(0, 4, L"\\\\.\\") == 0) {
    *out = p;
  } else if (full.compare(0, 2, L"\\\\") == 0) {
    *out = L"\\\\?\\UNC\\" + full.substr(2);
  } else {
    *out = L"\\\\?\\" + full;
  }
  return true;
}

std::uint16_t open_path(const std::u16string& path, DWORD access, DWORD disposition, Handle* out) {
  std::wstring p;
  if (!system_path(path, &p)) {
    *out = INVALID_HANDLE;
    return 3;
  }
  // Share mode 0, as open_file.
  return opened(SYS(CreateFileW)(p.c_str(), access, 0, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr), out);
}

}  // namespace

std::uint16_t open_read(const char* name, Handle* out) { return open_file(name, GENERIC_READ, OPEN_EXISTING, out); }

std::uint16_t open_write(const char* name, Handle* out) {
  return open_file(name, GENERIC_WRITE, CREATE_ALWAYS, out);
}

std::uint16_t open_read_path(const std::u16string& path, Handle* out) {
  return open_path(path, GENERIC_READ, OPEN_EXISTING, out);
}

std::uint16_t open_write_path(const std::u16string& path, Handle* out) {
  return open_path(path, GENERIC_WRITE, CREATE_ALWAYS, out);
}

bool is_folder(const std::u16string& path) {
  std::wstring p;
  if (path.empty() || !system_path(path, &p)) return false;
  DWORD attributes = SYS(GetFileAttributesW)(p.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint16_t read(Handle h, void* buf, std::uint32_t n, std::uint32_t* got) {
  DWORD count = 0;
  *got = 0;
  if (!SYS(ReadFile)(win(h), buf, n, &count, nullptr)) {
    DWORD err = SYS(GetLastError)();
    // The writing end of a pipe was closed: that is the end of the input.
    if (err == ERROR_BROKEN_PIPE) return 0;
    return io_code_of(err);
  }
  *got = count;
  return 0;
}

std::uint16_t write(Handle h, const void* buf, std::uint32_t n, std::uint32_t* put) {
  DWORD count = 0;
  BOOL ok = SYS(WriteFile)(win(h), buf, n, &count, nullptr);
  *put = count;
  return ok ? 0 : io_code_of(SYS(GetLastError)());
}

bool short_write_is_complete(Handle h) {
  DWORD mode = 0;
  if (!SYS(GetConsoleMode)(win(h), &mode)) return false;
  UINT cp = SYS(GetConsoleOutputCP)();
  for (UINT counting : kCountingCodePages)
    if (cp == counting) return true;
  return false;
}

void close(Handle h) { SYS(CloseHandle)(win(h)); }

std::uint32_t tick_ms() { return SYS(GetTickCount)(); }

bool get_cwd(std::u16string* out) {
  // MAX_PATH first; when the folder is longer the call returns the size it
  // needs (terminating zero included) and we ask again with that much room.
  // The folder may change between the calls, hence the loop.
  DWORD cap = MAX_PATH;
  for (int attempt = 0; attempt < 16; attempt++) {
    std::wstring buf(cap, L'\0');
    DWORD r = SYS(GetCurrentDirectoryW)(cap, &buf[0]);
    if (r == 0) return false;
    if (r < cap) {
      out->assign(buf.begin(), buf.begin() + r);
      return true;
    }
    cap = r;
  }
  return false;
}

bool set_cwd(const std::u16string& path) {
  // A path holding a zero character would reach the system cut short, naming
  // some other folder: it cannot be entered.
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  std::wstring wide(path.begin(), path.end());
  return SYS(SetCurrentDirectoryW)(wide.c_str()) != 0;
}

void exit_process(std::uint32_t status) {
  SYS(ExitProcess)(status);
  // Only a replaced ExitProcess can come back here.
  ::ExitProcess(status);
}

bool set_syscall(const char* name, SyscallPtr fn) {
  for (Syscall& s : g_syscalls) {
    if (std::strcmp(s.name, name) == 0) {
      s.now = fn ? fn : s.real;
      return true;
    }
  }
  return false;
}

SyscallPtr get_syscall(const char* name) {
  for (const Syscall& s : g_syscalls)
    if (std::strcmp(s.name, name) == 0) return s.now;
  return nullptr;
}

}  // namespace plat
