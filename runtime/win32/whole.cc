// The Win32 back end of the platform layer: files written whole or not at
// all (platform.h, Mode::WRITE_WHOLE). The new contents go to a file of their
// own in the target's folder, which MoveFileExW puts in the target's place
// once it is complete, flushed and closed; until then the target is as it
// was. The unfinished files are removed at the end of the program and when
// the console ends it (Ctrl+C, Ctrl+Break, the window closed).
#include <string>

#include "runtime/codes.h"
#include "runtime/platform.h"
#include "runtime/win32/calls.h"

namespace plat {

using namespace win32;

namespace {

struct Unfinished {
  volatile LONG live;
  HANDLE h;
  std::wstring temp, target;
};

enum { MOST_AT_ONCE = 8 };
Unfinished g_files[MOST_AT_ONCE];

void remove_unfinished(Unfinished& u) {
  if (InterlockedExchange(&u.live, 0) == 0) return;
  SYS(CloseHandle)(u.h);
  SYS(DeleteFileW)(u.temp.c_str());
}

// Runs on a thread of its own while the console ends the process; the
// default handler then ends it as it would have.
BOOL WINAPI on_console_end(DWORD) {
  for (Unfinished& u : g_files) remove_unfinished(u);
  return FALSE;
}

Unfinished* entry_of(Handle h) {
  for (Unfinished& u : g_files)
    if (u.live && u.h == reinterpret_cast<HANDLE>(h)) return &u;
  return nullptr;
}

// The attributes that a new file takes over from the one it replaces.
const DWORD KEPT_ATTRIBUTES = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE |
                              FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// The path of the file that a symbolic link in place of `name` leads to
// (h: the file opened through it), in the \\?\ form; `name` when there is
// none to be had.
std::wstring final_path(HANDLE h, const std::wstring& name) {
  wchar_t buf[32768];
  const DWORD n = SYS(GetFinalPathNameByHandleW)(h, buf, sizeof buf / sizeof buf[0], FILE_NAME_NORMALIZED);
  if (n == 0 || n >= sizeof buf / sizeof buf[0]) return name;
  return std::wstring(buf, n);
}

}  // namespace

std::uint16_t win32::open_whole(const std::u16string& path, Handle* out, bool* whole) {
  *whole = false;
  *out = INVALID_HANDLE;
  if (names_device(path)) return plat::open(path, Mode::WRITE, out);
  std::wstring name;
  if (std::uint16_t code = name_for_system(path, &name)) return code;
  const DWORD attributes = SYS(GetFileAttributesW)(name.c_str());
  DWORD kept = FILE_ATTRIBUTE_NORMAL;
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD err = SYS(GetLastError)();
    if (err != ERROR_FILE_NOT_FOUND) return failed(err);
  } else {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return refused("Is a directory");
    // Read-only: not written, as CreateFileW for writing refuses it (and
    // as MoveFileExW would refuse to replace it).
    if (attributes & FILE_ATTRIBUTE_READONLY) return failed(ERROR_ACCESS_DENIED);
    // Refused as WRITE would refuse it: read-only, or open elsewhere.
    HANDLE probe = SYS(CreateFileW)(name.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                                    nullptr);
    if (probe == INVALID_HANDLE_VALUE || probe == nullptr) return failed(SYS(GetLastError)());
    if (SYS(GetFileType)(probe) != FILE_TYPE_DISK) {
      SYS(CloseHandle)(probe);
      return plat::open(path, Mode::WRITE, out);
    }
    if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) name = final_path(probe, name);
    SYS(CloseHandle)(probe);
    if (attributes & KEPT_ATTRIBUTES) kept = attributes & KEPT_ATTRIBUTES;
  }
  Unfinished* slot = nullptr;
  for (Unfinished& u : g_files)
    if (!u.live) slot = &u;
  if (slot == nullptr) return failed(ERROR_TOO_MANY_OPEN_FILES);
  static bool caught = false;
  if (!caught) caught = SYS(SetConsoleCtrlHandler)(on_console_end, TRUE) != 0;
  static const wchar_t LETTERS[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint32_t count = 0;
  // The new file's last name is the target's, cut to leave room for the
  // seven characters added within the 255 a name may have (not inside a
  // surrogate pair).
  const std::size_t leaf = name.find_last_of(L"\\/") + 1;
  std::size_t keep = name.size() - leaf;
  if (keep > 248) keep = (name[leaf + 247] >= 0xD800 && name[leaf + 247] <= 0xDBFF) ? 247 : 248;
  const std::wstring prefix = name.substr(0, leaf + keep) + L".";
  for (int attempt = 0; attempt < 100; attempt++) {
    std::uint64_t x = static_cast<std::uint64_t>(SYS(GetTickCount)()) ^
                      (static_cast<std::uint64_t>(SYS(GetCurrentProcessId)()) << 32) ^ (++count * 0x9E3779B97F4A7C15ull);
    std::wstring temp = prefix;
    for (int k = 0; k < 6; k++, x /= 62) temp.push_back(LETTERS[x % 62]);
    HANDLE h = SYS(CreateFileW)(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, kept, nullptr);
    if (h == INVALID_HANDLE_VALUE || h == nullptr) {
      const DWORD err = SYS(GetLastError)();
      if (err == ERROR_FILE_EXISTS || err == ERROR_ALREADY_EXISTS) continue;
      return failed(err);
    }
    slot->h = h;
    slot->temp = temp;
    slot->target = name;
    InterlockedExchange(&slot->live, 1);
    *out = reinterpret_cast<Handle>(h);
    *whole = true;
    return 0;
  }
  return failed(ERROR_FILE_EXISTS);
}

// Flushed and closed (a failure there is 101, as for any write-out), then
// moved over the target: MoveFileExW replaces no file that another handle
// holds (5).
std::uint16_t finish_whole(Handle h) {
  Unfinished* u = entry_of(h);
  if (u == nullptr) return failed(ERROR_INVALID_HANDLE);
  if (InterlockedExchange(&u->live, 0) == 0) return failed(ERROR_INVALID_HANDLE);
  const bool flushed = SYS(FlushFileBuffers)(u->h) != 0;
  const bool closed = SYS(CloseHandle)(u->h) != 0;
  std::uint16_t code = 0;
  if (!flushed || !closed) {
    failed(SYS(GetLastError)());
    code = IO_DISK_FULL;
  } else if (!SYS(MoveFileExW)(u->temp.c_str(), u->target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    code = failed(SYS(GetLastError)());
  }
  if (code != 0) SYS(DeleteFileW)(u->temp.c_str());
  return code;
}

void abandon_whole(Handle h) {
  if (Unfinished* u = entry_of(h)) remove_unfinished(*u);
}

void abandon_all_whole() {
  for (Unfinished& u : g_files) remove_unfinished(u);
}

}  // namespace plat
