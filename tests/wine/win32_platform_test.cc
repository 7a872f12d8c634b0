// The Win32 platform layer with its kernel32 calls replaced: the error
// mapping, the open modes, the end of a pipe, the console rule after a short
// write and the working folder without a length limit. These are the parts
// that Wine cannot show (its pipes and files never give a short write, its
// pipes end with 0 bytes rather than error 109, and most error numbers
// cannot be provoked), so the calls are stood in for here.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#define NOUSER  // winuser.h declares a type INPUT, which the text layer names a file
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "runtime/platform.h"
#include "runtime/textfile.h"
#include "tests/wine/check.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

// What the stand-ins return and what they were given.
struct Fake {
  DWORD last_error = 0;
  HANDLE open_result = INVALID_HANDLE_VALUE;
  DWORD access = 0, share = 0xFFFF, disposition = 0, attributes = 0;

  BOOL read_ok = TRUE;
  std::string read_bytes;

  BOOL write_ok = TRUE;
  DWORD write_accepts = 0xFFFFFFFF;  // at most this many bytes per write
  std::string written;

  BOOL console = FALSE;
  UINT code_page = 437;
  int code_page_calls = 0;

  std::wstring cwd;
  std::vector<DWORD> cwd_capacities;
  int cwd_grow_after_call = -1;  // the folder gets longer after this call
  std::wstring entered;
  int set_cwd_calls = 0;

  DWORD file_type = FILE_TYPE_DISK;
  int closes = 0;
  std::wstring opened_wide;
  std::wstring folders;  // the long folders that exist, each ended by '|'

  // CreateFileW returns open_result, then open_result + 1, ...; each open's
  // attribute flags are kept.
  int wide_opens = 0;
  std::vector<DWORD> wide_flags;
  DWORD tag_attributes = FILE_ATTRIBUTE_ARCHIVE;  // what the file's reparse data says
  DWORD reparse_tag = 0;
  bool same_file_again = true;  // a second open reaches the file of the first
};

Fake g;

DWORD WINAPI fake_GetLastError() { return g.last_error; }

// The stand-in for CreateFileW keeps the modes it was given.
HANDLE opened_with(DWORD access, DWORD share, DWORD disposition, DWORD attributes) {
  g.access = access;
  g.share = share;
  g.disposition = disposition;
  g.attributes = attributes;
  return g.open_result;
}

BOOL WINAPI fake_ReadFile(HANDLE, LPVOID buf, DWORD n, LPDWORD got, LPOVERLAPPED) {
  *got = 0;
  if (!g.read_ok) return FALSE;
  DWORD k = static_cast<DWORD>(g.read_bytes.size()) < n ? static_cast<DWORD>(g.read_bytes.size()) : n;
  std::memcpy(buf, g.read_bytes.data(), k);
  g.read_bytes.erase(0, k);
  *got = k;
  return TRUE;
}

BOOL WINAPI fake_WriteFile(HANDLE, LPCVOID buf, DWORD n, LPDWORD put, LPOVERLAPPED) {
  *put = 0;
  if (!g.write_ok) return FALSE;
  DWORD k = n < g.write_accepts ? n : g.write_accepts;
  g.written.append(static_cast<const char*>(buf), k);
  *put = k;
  return TRUE;
}

BOOL WINAPI fake_CloseHandle(HANDLE) {
  g.closes++;
  return TRUE;
}

DWORD WINAPI fake_GetFileType(HANDLE) { return g.file_type; }

HANDLE WINAPI fake_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES, DWORD disposition,
                               DWORD attributes, HANDLE) {
  g.opened_wide = name;
  g.wide_flags.push_back(attributes);
  HANDLE h = opened_with(access, share, disposition, attributes);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return h;
  return reinterpret_cast<HANDLE>(reinterpret_cast<std::intptr_t>(h) + g.wide_opens++);
}

BOOL WINAPI fake_GetFileInformationByHandleEx(HANDLE, FILE_INFO_BY_HANDLE_CLASS cls, LPVOID out, DWORD size) {
  if (cls != FileAttributeTagInfo || size < sizeof(FILE_ATTRIBUTE_TAG_INFO)) return FALSE;
  FILE_ATTRIBUTE_TAG_INFO* info = static_cast<FILE_ATTRIBUTE_TAG_INFO*>(out);
  info->FileAttributes = g.tag_attributes;
  info->ReparseTag = g.reparse_tag;
  return TRUE;
}

BOOL WINAPI fake_GetFileInformationByHandle(HANDLE h, LPBY_HANDLE_FILE_INFORMATION info) {
  std::memset(info, 0, sizeof *info);
  info->dwVolumeSerialNumber = 7;
  info->nFileIndexLow = g.same_file_again ? 1 : static_cast<DWORD>(reinterpret_cast<std::intptr_t>(h));
  return TRUE;
}

// Long folders exist when listed; every other path has no attributes.
DWORD WINAPI fake_GetFileAttributesW(LPCWSTR name) {
  if (g.folders.find(std::wstring(name) + L"|") != std::wstring::npos) return FILE_ATTRIBUTE_DIRECTORY;
  g.last_error = ERROR_PATH_NOT_FOUND;
  return INVALID_FILE_ATTRIBUTES;
}

BOOL WINAPI fake_GetConsoleMode(HANDLE, LPDWORD mode) {
  *mode = 3;
  return g.console;
}

UINT WINAPI fake_GetConsoleOutputCP() {
  g.code_page_calls++;
  return g.code_page;
}

DWORD WINAPI fake_GetCurrentDirectoryW(DWORD cap, LPWSTR buf) {
  g.cwd_capacities.push_back(cap);
  if (static_cast<int>(g.cwd_capacities.size()) == g.cwd_grow_after_call + 1) g.cwd += L"\\deeper";
  if (g.cwd.empty()) return 0;
  DWORD len = static_cast<DWORD>(g.cwd.size());
  if (cap <= len) return len + 1;
  std::memcpy(buf, g.cwd.c_str(), (len + 1) * sizeof(wchar_t));
  return len;
}

// As without the long-path opt-in: a folder path of MAX_PATH - 12 characters
// or more is refused.
BOOL WINAPI fake_SetCurrentDirectoryW(LPCWSTR path) {
  g.set_cwd_calls++;
  if (std::wcslen(path) >= MAX_PATH - 12) {
    g.last_error = ERROR_FILENAME_EXCED_RANGE;
    return FALSE;
  }
  g.entered = path;
  return TRUE;
}

template <typename Fn>
plat::SyscallPtr as_syscall(Fn* fn) {
  return reinterpret_cast<plat::SyscallPtr>(fn);
}

// Installs every stand-in for the life of a case and restores the real calls.
struct Fakes {
  Fakes() {
    g = Fake();
    plat::set_syscall("GetLastError", as_syscall(&fake_GetLastError));
    plat::set_syscall("ReadFile", as_syscall(&fake_ReadFile));
    plat::set_syscall("WriteFile", as_syscall(&fake_WriteFile));
    plat::set_syscall("CloseHandle", as_syscall(&fake_CloseHandle));
    plat::set_syscall("GetConsoleMode", as_syscall(&fake_GetConsoleMode));
    plat::set_syscall("GetConsoleOutputCP", as_syscall(&fake_GetConsoleOutputCP));
    plat::set_syscall("GetCurrentDirectoryW", as_syscall(&fake_GetCurrentDirectoryW));
    plat::set_syscall("SetCurrentDirectoryW", as_syscall(&fake_SetCurrentDirectoryW));
    plat::set_syscall("GetFileType", as_syscall(&fake_GetFileType));
    plat::set_syscall("CreateFileW", as_syscall(&fake_CreateFileW));
    plat::set_syscall("GetFileAttributesW", as_syscall(&fake_GetFileAttributesW));
    plat::set_syscall("GetFileInformationByHandleEx", as_syscall(&fake_GetFileInformationByHandleEx));
    plat::set_syscall("GetFileInformationByHandle", as_syscall(&fake_GetFileInformationByHandle));
  }
  ~Fakes() { plat::reset_syscalls(); }
};

HANDLE fake_handle() { return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(0x4321)); }

// ---- error numbers ---------------------------------------------------------

struct ErrorRow {
  DWORD err;
  std::uint16_t code;
};

const ErrorRow kErrors[] = {
    {2, 2},   {3, 3},     {4, 4},     {5, 5},     {6, 6},     {18, 18},   {19, 150}, {21, 152},
    {31, 162}, {32, 5},   {33, 33},   {87, 87},   {111, 111}, {112, 101}, {113, 113}, {145, 5},
    {183, 5},  {184, 184}, {1392, 1392},
    // No error number at all, and one that does not fit the 16-bit code: never 0.
    {0, 6},    {0x10002, 0xFFFF},
};

WCASE(OpenMapsEveryErrorNumberOnceAndLeavesTheHandleInvalid) {
  Fakes fakes;
  WCHECK_EQ(plat::INVALID_HANDLE, reinterpret_cast<plat::Handle>(INVALID_HANDLE_VALUE));
  for (const ErrorRow& row : kErrors) {
    WTRACE("error " + std::to_string(row.err));
    g.last_error = row.err;
    plat::Handle h = 77;
    WCHECK_EQ(plat::open(u"LOTTERY.INP", plat::Mode::READ, &h), row.code);
    WCHECK_EQ(h, plat::INVALID_HANDLE);
    h = 77;
    WCHECK_EQ(plat::open(u"game.out", plat::Mode::WRITE, &h), row.code);
    WCHECK_EQ(h, plat::INVALID_HANDLE);
  }
}

WCASE(ReadFailureIsMappedButABrokenPipeIsTheEnd) {
  Fakes fakes;
  char buf[256];
  for (const ErrorRow& row : kErrors) {
    WTRACE("error " + std::to_string(row.err));
    g.read_ok = FALSE;
    g.last_error = row.err;
    std::uint32_t got = 99;
    WCHECK_EQ(plat::read(reinterpret_cast<plat::Handle>(fake_handle()), buf, sizeof buf, &got), row.code);
    WCHECK_EQ(got, 0u);
  }
  g.last_error = ERROR_BROKEN_PIPE;
  std::uint32_t got = 99;
  WCHECK_EQ(plat::read(reinterpret_cast<plat::Handle>(fake_handle()), buf, sizeof buf, &got), 0);
  WCHECK_EQ(got, 0u);
}

// 109 at a refill: the program sees the end of its input, with no code.
WCASE(BrokenPipeEndsTheInputOfATextFile) {
  Fakes fakes;
  g.open_result = fake_handle();
  TextFile f;
  ASSIGN(f, "in.txt");
  RESET(f);
  WCHECK_EQ(IORESULT(), 0);
  g.read_bytes = "12 34";
  WCHECK_EQ(READINT(f), 12);
  WCHECK_EQ(READINT(f), 34);
  g.read_ok = FALSE;
  g.last_error = ERROR_BROKEN_PIPE;
  WCHECK_EQ(READINT(f), 0);
  WCHECK_EQ(READSTR(f), std::string());
  WCHECK_EQ(IORESULT(), 0);
  g.last_error = 23;  // a data error is no end: it is reported
  READINT(f);
  WCHECK_EQ(IORESULT(), 154);
  CLOSE(f);
  WCHECK_EQ(IORESULT(), 0);
}

// ---- opening ---------------------------------------------------------------

// Readers share a file with other readers; a writer with nobody. A result
// file is a disk file only: a device name is never opened, and a handle of
// another type is closed again. A file made new never follows a link.
WCASE(EachModeOpensWithItsFlagsAndKeepsWhatItMayKeep) {
  const struct {
    plat::Mode mode;
    const char* what;
    DWORD access, share, disposition, attributes;
    bool disk_only;
  } rows[] = {
      {plat::Mode::READ, "READ", GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, false},
      {plat::Mode::WRITE, "WRITE", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, false},
      {plat::Mode::RESULT, "RESULT", GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, true},
      {plat::Mode::RESULT_NEW, "RESULT_NEW", GENERIC_WRITE, 0, CREATE_NEW,
       FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, true},
  };
  for (const auto& row : rows) {
    WTRACE(row.what);
    Fakes fakes;
    g.open_result = fake_handle();
    plat::Handle h = plat::INVALID_HANDLE;
    WCHECK_EQ(plat::open(u"LOTTERY.INP", row.mode, &h), 0);
    WCHECK_EQ(h, reinterpret_cast<plat::Handle>(fake_handle()));
    WCHECK(g.opened_wide == L"LOTTERY.INP");
    WCHECK_EQ(g.access, row.access);
    WCHECK_EQ(g.share, row.share);
    WCHECK_EQ(g.disposition, row.disposition);
    WCHECK_EQ(g.attributes, row.attributes);
    // A legacy device name, and a handle that is no disk file.
    g.opened_wide.clear();
    h = 77;
    const std::uint16_t by_name = plat::open(u"C:\\out\\nul.txt", row.mode, &h);
    WCHECK_EQ(by_name, row.disk_only ? 5 : 0);
    WCHECK_EQ(g.opened_wide.empty(), row.disk_only);
    if (row.mode == plat::Mode::READ) continue;  // a reader's own rule: OnlyADiskFileIsOpenedForReading
    g.file_type = FILE_TYPE_CHAR;
    g.closes = 0;
    h = 77;
    WCHECK_EQ(plat::open(u"printer", row.mode, &h), row.disk_only ? 5 : 0);
    WCHECK_EQ(g.closes, row.disk_only ? 1 : 0);
    if (row.disk_only) WCHECK_EQ(plat::last_error_text(), std::string("Not a disk file"));
  }
}

// Only a disk file is read; anything may be written.
WCASE(OnlyADiskFileIsOpenedForReading) {
  for (DWORD type : {DWORD{FILE_TYPE_PIPE}, DWORD{FILE_TYPE_CHAR}, DWORD{FILE_TYPE_UNKNOWN}, DWORD{FILE_TYPE_DISK}}) {
    WTRACE("file type " + std::to_string(type));
    Fakes fakes;
    g.open_result = fake_handle();
    g.file_type = type;
    plat::Handle h = 77;
    const bool disk = type == FILE_TYPE_DISK;
    WCHECK_EQ(plat::open(u"LOTTERY.OUT", plat::Mode::READ, &h), disk ? 0 : 5);
    WCHECK_EQ(h, disk ? reinterpret_cast<plat::Handle>(fake_handle()) : plat::INVALID_HANDLE);
    WCHECK_EQ(g.closes, disk ? 0 : 1);
    if (!disk) WCHECK_EQ(plat::last_error_text(), std::string("Not a regular file"));
    WCHECK_EQ(plat::open(u"game.out", plat::Mode::WRITE, &h), 0);
  }
}

// The participant's answer is opened as the reparse point itself when it is
// one: a name surrogate (a symbolic link, a junction) is refused; any other
// (a deduplicated file, a cloud placeholder) is opened again for its data,
// and taken only if that second open reached the same file.
WCASE(OwnFileRefusesANameSurrogateButReadsOtherReparsePoints) {
  const struct {
    const char* what;
    DWORD attributes, tag;
    bool same;
    std::uint16_t code;
    int opens, closes;
  } rows[] = {
      {"a plain file", FILE_ATTRIBUTE_ARCHIVE, 0, true, 0, 1, 0},
      {"a symbolic link", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_SYMLINK, true, 5, 1, 1},
      {"a junction", FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY, IO_REPARSE_TAG_MOUNT_POINT, true, 5,
       1, 1},
      {"a deduplicated file", FILE_ATTRIBUTE_REPARSE_POINT, IO_REPARSE_TAG_DEDUP, true, 0, 2, 1},
      {"a cloud placeholder", FILE_ATTRIBUTE_REPARSE_POINT, 0x9000001Au, true, 0, 2, 1},
      {"a placeholder that turned into another file", FILE_ATTRIBUTE_REPARSE_POINT, 0x9000001Au, false, 5, 2, 2},
  };
  for (const auto& row : rows) {
    for (int by_path = 0; by_path < 2; by_path++) {
      WTRACE(std::string(row.what) + (by_path ? ", by path" : ", by name"));
      Fakes fakes;
      g.open_result = fake_handle();
      g.tag_attributes = row.attributes;
      g.reparse_tag = row.tag;
      g.same_file_again = row.same;
      plat::Handle h = 77;
      const std::uint16_t code = by_path ? plat::open(u"C:\\p\\LOTTERY.OUT", plat::Mode::READ_OWN, &h)
                                         : plat::open(u"LOTTERY.OUT", plat::Mode::READ_OWN, &h);
      WCHECK_EQ(code, row.code);
      WCHECK_EQ(g.wide_opens, row.opens);
      WCHECK_EQ(g.closes, row.closes);
      WCHECK(!g.wide_flags.empty() && (g.wide_flags[0] & FILE_FLAG_OPEN_REPARSE_POINT) != 0);
      if (row.opens == 2) WCHECK_EQ(g.wide_flags[1] & FILE_FLAG_OPEN_REPARSE_POINT, 0u);
      if (code == 0) {
        WCHECK_EQ(h, reinterpret_cast<plat::Handle>(fake_handle()) + row.opens - 1);
      } else {
        WCHECK_EQ(h, plat::INVALID_HANDLE);
        WCHECK_EQ(plat::last_error_text(), std::string("A symbolic link"));
      }
    }
  }
}

// CreateFileW returning 0 is a failure like the invalid handle.
WCASE(ANullHandleFromCreateFileIsAFailedOpen) {
  Fakes fakes;
  g.open_result = nullptr;
  g.last_error = ERROR_ACCESS_DENIED;
  plat::Handle h = 77;
  WCHECK_EQ(plat::open(u"LOTTERY.INP", plat::Mode::READ, &h), 5);
  WCHECK_EQ(h, plat::INVALID_HANDLE);
  g.last_error = 0;
  WCHECK(plat::open(u"game.out", plat::Mode::WRITE, &h) != 0);
  TextFile f;
  ASSIGN(f, "LOTTERY.INP");
  RESET(f);
  WCHECK_EQ(IORESULT(), 6);
  WCHECK(f.state == FileState::CLOSED);
}

// ---- the console rule after a short write ----------------------------------

struct ConsoleRow {
  BOOL console;
  UINT code_page;
  bool complete;
};

const ConsoleRow kConsoles[] = {
    {TRUE, 1200, true},   {TRUE, 1201, true},   {TRUE, 12000, true}, {TRUE, 12001, true},
    {TRUE, 65000, true},  {TRUE, 65001, true},  {TRUE, 437, false},  {TRUE, 850, false},
    {TRUE, 1252, false},  {TRUE, 0, false},     {TRUE, 65002, false}, {FALSE, 65001, false},
    {FALSE, 1200, false},
};

WCASE(ShortWriteIsCompleteOnlyOnAConsoleWithACountingCodePage) {
  Fakes fakes;
  for (const ConsoleRow& row : kConsoles) {
    WTRACE(std::string(row.console ? "console" : "no console") + ", code page " + std::to_string(row.code_page));
    g.console = row.console;
    g.code_page = row.code_page;
    g.code_page_calls = 0;
    WCHECK_EQ(plat::short_write_is_complete(reinterpret_cast<plat::Handle>(fake_handle())), row.complete);
    // The code page only matters for a console.
    if (!row.console) WCHECK_EQ(g.code_page_calls, 0);
  }
}

// Through the text layer: a write-out that the console takes short is no
// failure on a UTF-8 console, and 101 anywhere else; a failed write is 101
// whatever its error number.
WCASE(WriteOutAfterAShortWriteFollowsTheConsoleRule) {
  for (const ConsoleRow& row : kConsoles) {
    WTRACE(std::string(row.console ? "console" : "no console") + ", code page " + std::to_string(row.code_page));
    Fakes fakes;
    g.open_result = fake_handle();
    g.console = row.console;
    g.code_page = row.code_page;
    g.write_accepts = 3;
    TextFile f;
    ASSIGN(f, "out.txt");
    REWRITE(f);
    WRITESTR(f, "h\xC3\xA9llo");
    CLOSE(f);
    WCHECK_EQ(IORESULT(), row.complete ? 0 : 101);
    WCHECK(f.state == FileState::CLOSED);
  }
  for (DWORD err : {DWORD{112}, DWORD{5}, DWORD{232}}) {
    WTRACE("write error " + std::to_string(err));
    Fakes fakes;
    g.open_result = fake_handle();
    g.console = TRUE;
    g.code_page = 65001;
    g.write_ok = FALSE;
    g.last_error = err;
    TextFile f;
    ASSIGN(f, "out.txt");
    REWRITE(f);
    WRITESTR(f, "hello");
    CLOSE(f);
    WCHECK_EQ(IORESULT(), 101);
  }
}

// ---- the working folder ----------------------------------------------------

WCASE(WorkingFolderOfAnyLengthIsReadWhole) {
  Fakes fakes;
  g.cwd = L"C:\\contest";
  std::u16string got;
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == u"C:\\contest");
  WCHECK_EQ(g.cwd_capacities.size(), 1u);
  WCHECK_EQ(g.cwd_capacities[0], static_cast<DWORD>(MAX_PATH));

  // 300 characters: the first call says how much room it needs.
  g = Fake();
  g.cwd = L"C:\\" + std::wstring(297, L'd');
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == std::u16string(g.cwd.begin(), g.cwd.end()));
  WCHECK_EQ(g.cwd_capacities.size(), 2u);
  if (g.cwd_capacities.size() == 2) WCHECK_EQ(g.cwd_capacities[1], 301u);

  // Exactly the capacity of the first call: its terminating zero does not fit.
  g = Fake();
  g.cwd = L"C:\\" + std::wstring(MAX_PATH - 3, L'e');
  WCHECK(plat::get_cwd(&got));
  WCHECK_EQ(got.size(), static_cast<std::size_t>(MAX_PATH));

  // The folder grows between the two calls: asked again with more room.
  g = Fake();
  g.cwd = L"C:\\" + std::wstring(297, L'f');
  g.cwd_grow_after_call = 1;
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == std::u16string(g.cwd.begin(), g.cwd.end()));
  WCHECK_EQ(g.cwd_capacities.size(), 3u);

  g = Fake();
  WCHECK(!plat::get_cwd(&got));
}

WCASE(EntersTheWidePathAsGivenButNeverAnEmptyOrCutOne) {
  Fakes fakes;
  std::u16string path = u"C:\\\u0110\u1EC1 thi\\\U0001F600";
  WCHECK(plat::set_cwd(path));
  WCHECK(g.entered == std::wstring(path.begin(), path.end()));
  WCHECK_EQ(g.set_cwd_calls, 1);
  WCHECK(!plat::set_cwd(u""));
  WCHECK(!plat::set_cwd(std::u16string(u"C:\\cases\0tail", 13)));
  WCHECK_EQ(g.set_cwd_calls, 1);
}

// A folder too long for SetCurrentDirectoryW is entered by its full path:
// files are then opened in the \\?\ form of their full, normalised path,
// relative folders are resolved against it, and the working folder reports
// it; a shorter folder is entered for real again.
WCASE(AFolderTooLongToEnterIsUsedByItsFullPath) {
  Fakes fakes;
  g.open_result = fake_handle();
  const std::wstring base = L"C:\\" + std::wstring(200, L'a') + L"\\" + std::wstring(100, L'b');
  g.folders = L"\\\\?\\" + base + L"|\\\\?\\" + base + L"\\part|";
  WCHECK(plat::set_cwd(std::u16string(u"C:/") + std::u16string(200, u'a') + u"/./" + std::u16string(100, u'b')));
  std::u16string got;
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == std::u16string(base.begin(), base.end()));
  plat::Handle h = plat::INVALID_HANDLE;
  WCHECK_EQ(plat::open(u"LOTTERY.INP", plat::Mode::READ, &h), 0);
  WCHECK(g.opened_wide == L"\\\\?\\" + base + L"\\LOTTERY.INP");
  WCHECK_EQ(g.share, static_cast<DWORD>(FILE_SHARE_READ));
  WCHECK(plat::set_cwd(u"part\\..\\part"));
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == std::u16string(base.begin(), base.end()) + u"\\part");
  WCHECK(plat::full_path(u"LOTTERY.OUT") == "C:\\" + std::string(200, 'a') + "\\" + std::string(100, 'b') +
                                               "\\part\\LOTTERY.OUT");
  WCHECK(!plat::set_cwd(u"missing"));
  WCHECK(plat::get_cwd(&got));
  WCHECK(got == std::u16string(base.begin(), base.end()) + u"\\part");

  WCHECK(plat::set_cwd(u"C:\\short"));
  WCHECK(g.entered == L"C:\\short");
  g.opened_wide.clear();
  WCHECK_EQ(plat::open(u"LOTTERY.INP", plat::Mode::READ, &h), 0);
  WCHECK(g.opened_wide == L"LOTTERY.INP");
  WCHECK(!plat::set_cwd(u"C:\\" + std::u16string(300, u'z')));
}

// ---- paths of any length -----------------------------------------------------

std::wstring g_full_prefix;  // the stand-in for GetFullPathNameW puts it in front

DWORD WINAPI fake_GetFullPathNameW(LPCWSTR name, DWORD cap, LPWSTR buf, LPWSTR*) {
  const std::wstring full = g_full_prefix + name;
  if (cap <= full.size()) return static_cast<DWORD>(full.size() + 1);
  std::memcpy(buf, full.c_str(), (full.size() + 1) * sizeof(wchar_t));
  return static_cast<DWORD>(full.size());
}

// A path named by an argument reaches CreateFileW whole: as given while its
// full form is shorter than MAX_PATH, otherwise that full form with the
// prefix \\?\ (\\?\UNC\ for a share), the form without a length limit.
WCASE(OpensAPathOfAnyLengthWhole) {
  Fakes fakes;
  g.open_result = fake_handle();
  const std::wstring deep = std::wstring(150, L'a') + L"\\" + std::wstring(150, L'b') + L"\\in";
  const struct {
    const char* what;
    std::wstring prefix;  // empty: the real GetFullPathNameW
    std::u16string path;
    std::wstring opened;
  } rows[] = {
      {"short relative path", L"", u"case\\in", L"case\\in"},
      {"short, with characters outside ASCII", L"", u"C:\\\u0110\u1EC1\\\U0001F600.in", L"C:\\\u0110\u1EC1\\\U0001F600.in"},
      {"long absolute path", L"", std::u16string(u"C:\\") + std::u16string(deep.begin(), deep.end()),
       L"\\\\?\\C:\\" + deep},
      {"long path with forward slashes", L"",
       u"C:/" + std::u16string(150, u'a') + u"/" + std::u16string(150, u'b') + u"/in", L"\\\\?\\C:\\" + deep},
      {"long share path", L"", u"\\\\server\\share\\" + std::u16string(deep.begin(), deep.end()),
       L"\\\\?\\UNC\\server\\share\\" + deep},
      {"already in the long form", L"", u"\\\\?\\C:\\x", L"\\\\?\\C:\\x"},
      {"short relative path in a long working folder", L"C:\\" + std::wstring(300, L'w') + L"\\", u"in",
       L"\\\\?\\C:\\" + std::wstring(300, L'w') + L"\\in"},
  };
  for (const auto& row : rows) {
    WTRACE(row.what);
    g_full_prefix = row.prefix;
    plat::set_syscall("GetFullPathNameW", row.prefix.empty() ? nullptr : as_syscall(&fake_GetFullPathNameW));
    plat::Handle h = plat::INVALID_HANDLE;
    WCHECK_EQ(plat::open(row.path, plat::Mode::READ, &h), 0);
    WCHECK(g.opened_wide == row.opened);
    WCHECK_EQ(g.access, static_cast<DWORD>(GENERIC_READ));
    WCHECK_EQ(g.disposition, static_cast<DWORD>(OPEN_EXISTING));
    WCHECK_EQ(g.share, static_cast<DWORD>(FILE_SHARE_READ));
  }
  plat::set_syscall("GetFullPathNameW", nullptr);
  plat::Handle h = plat::INVALID_HANDLE;
  WCHECK_EQ(plat::open(u"report.xml", plat::Mode::WRITE, &h), 0);
  WCHECK(g.opened_wide == L"report.xml");
  WCHECK_EQ(g.access, static_cast<DWORD>(GENERIC_WRITE));
  WCHECK_EQ(g.disposition, static_cast<DWORD>(CREATE_ALWAYS));
  WCHECK_EQ(g.share, 0u);
  // Only a disk file is read.
  g.file_type = FILE_TYPE_PIPE;
  WCHECK_EQ(plat::open(u"case\\in", plat::Mode::READ, &h), 5);
  g.file_type = FILE_TYPE_DISK;
  // A zero character would cut the path short: no file is opened.
  g.opened_wide.clear();
  WCHECK_EQ(plat::open(std::u16string(u"in\0.txt", 7), plat::Mode::READ, &h), 3);
  WCHECK(g.opened_wide.empty());

  // The Kattis form's feedback folder, at any length too.
  g.folders = L"C:\\fb|\\\\?\\C:\\" + std::wstring(300, L'f') + L"|";
  WCHECK(plat::is_folder(u"C:\\fb"));
  WCHECK(plat::is_folder(u"C:\\" + std::u16string(300, u'f')));
  WCHECK(!plat::is_folder(u"C:\\other"));
  WCHECK(!plat::is_folder(u""));
}

// ---- files written whole ---------------------------------------------------

struct WholeFake {
  BOOL flush_ok = TRUE, move_ok = TRUE;
  DWORD move_error = 0;
  std::wstring moved_from, moved_to, deleted;
  DWORD move_flags = 0;
};
WholeFake w;

DWORD WINAPI fake_target_attributes(LPCWSTR) { return FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN; }
BOOL WINAPI fake_FlushFileBuffers(HANDLE) {
  if (!w.flush_ok) g.last_error = ERROR_DISK_FULL;
  return w.flush_ok;
}
BOOL WINAPI fake_MoveFileExW(LPCWSTR from, LPCWSTR to, DWORD flags) {
  w.moved_from = from;
  w.moved_to = to;
  w.move_flags = flags;
  if (!w.move_ok) g.last_error = w.move_error;
  return w.move_ok;
}
BOOL WINAPI fake_DeleteFileW(LPCWSTR name) {
  w.deleted = name;
  return TRUE;
}
// The calls of a whole-file write through the fakes above; the open makes
// a handle.
void fake_whole_calls() {
  plat::set_syscall("GetFileAttributesW", as_syscall(&fake_target_attributes));
  plat::set_syscall("FlushFileBuffers", as_syscall(&fake_FlushFileBuffers));
  plat::set_syscall("MoveFileExW", as_syscall(&fake_MoveFileExW));
  plat::set_syscall("DeleteFileW", as_syscall(&fake_DeleteFileW));
  g.open_result = fake_handle();
}

// The earlier file is opened for writing as a probe (read-only, or held
// elsewhere, fails there), the new one made beside it with its attributes;
// a failed flush (101) or move (its code) deletes the new file, a move
// replaces the target.
WCASE(AWholeFileIsMovedOverItsTargetOnlyWhenFlushedAndClosed) {
  const struct {
    BOOL flush_ok, move_ok;
    DWORD move_error;
    std::uint16_t code;
  } rows[] = {{TRUE, TRUE, 0, 0}, {FALSE, TRUE, 0, 101}, {TRUE, FALSE, ERROR_SHARING_VIOLATION, 5}};
  for (const auto& row : rows) {
    WTRACE("code " + std::to_string(row.code));
    Fakes fakes;
    w = WholeFake();
    w.flush_ok = row.flush_ok;
    w.move_ok = row.move_ok;
    w.move_error = row.move_error;
    fake_whole_calls();
    plat::Handle h = plat::INVALID_HANDLE;
    bool whole = false;
    WCHECK_EQ(plat::open(u"t.in", plat::Mode::WRITE_WHOLE, &h, &whole), 0);
    WCHECK(whole);
    // The new file: created anew, shared with nobody, hidden as the earlier one.
    const std::wstring temp = g.opened_wide;
    WCHECK_EQ(temp.size(), std::wstring(L"t.in.").size() + 6);
    WCHECK(temp.compare(0, 5, L"t.in.") == 0);
    WCHECK_EQ(g.disposition, static_cast<DWORD>(CREATE_NEW));
    WCHECK_EQ(g.share, 0u);
    WCHECK_EQ(g.attributes, static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN));
    WCHECK_EQ(plat::finish_whole(h), row.code);
    WCHECK(w.deleted == (row.code != 0 ? temp : std::wstring()));
    if (row.flush_ok) {
      WCHECK(w.moved_from == temp);
      WCHECK(w.moved_to == L"t.in");
      WCHECK_EQ(w.move_flags, static_cast<DWORD>(MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH));
    } else {
      WCHECK(w.moved_from.empty());
    }
  }
}

// A target whose last name has the 255 characters a name may have: the new
// file's name is cut to leave room for the seven it adds, so that it can be
// made at all.
WCASE(AWholeFileBesideALongNameHasANameOfAtMost255) {
  Fakes fakes;
  w = WholeFake();
  fake_whole_calls();
  plat::Handle h = plat::INVALID_HANDLE;
  bool whole = false;
  WCHECK_EQ(plat::open(u"d\\" + std::u16string(255, u'n'), plat::Mode::WRITE_WHOLE, &h, &whole), 0);
  WCHECK(whole);
  const std::wstring temp = g.opened_wide;
  const std::wstring leaf = temp.substr(temp.find_last_of(L"\\/") + 1);
  WCHECK_EQ(leaf.size(), 255u);
  WCHECK(leaf.compare(0, 249, std::wstring(248, L'n') + L".") == 0);
  WCHECK_EQ(plat::finish_whole(h), 0);
}

// ---- the table itself ------------------------------------------------------

WCASE(SyscallTableReplacesAndRestoresByName) {
  plat::SyscallPtr real = plat::get_syscall("ReadFile");
  WCHECK(real != nullptr);
  WCHECK(plat::set_syscall("ReadFile", as_syscall(&fake_ReadFile)));
  WCHECK(plat::get_syscall("ReadFile") == as_syscall(&fake_ReadFile));
  WCHECK(plat::set_syscall("ReadFile", nullptr));
  WCHECK(plat::get_syscall("ReadFile") == real);
  WCHECK(!plat::set_syscall("ReadFileEx", as_syscall(&fake_ReadFile)));
  WCHECK(plat::get_syscall("ReadFileEx") == nullptr);
  for (const char* name : {"GetStdHandle", "GetTickCount", "ExitProcess", "CreateFileW", "GetFullPathNameW",
                           "GetFileAttributesW"}) {
    WTRACE(name);
    WCHECK(plat::get_syscall(name) != nullptr);
  }
}

}  // namespace

int main() {
  plat::init();
  return wcheck::run_all();
}
