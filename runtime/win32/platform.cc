// Win32 back end of the platform layer (kernel32 only): files, reads and
// writes, the clock and the end of the process. Every kernel32 call goes
// through the table of win32/calls.h; the working folder is in
// win32/folders.cc, the processor faults in win32/faults.cc.
//
// windows.h stays inside the back end (its .cc files and win32/calls.h): its
// names (the type INPUT, macros such as min and max) must never reach the
// portable code.
#include "runtime/win32/calls.h"

#include <cstring>
#include <string>
#include <vector>

#include "runtime/args.h"
#include "runtime/codes.h"
#include "runtime/platform.h"
#include "runtime/utf8.h"

namespace plat {

// INVALID_HANDLE_VALUE, written as a constant so that it is set before any
// TextFile (program globals included) is constructed.
const Handle INVALID_HANDLE = -1;

}  // namespace plat

using namespace plat::win32;

namespace {

plat::Handle g_std[3] = {plat::INVALID_HANDLE, plat::INVALID_HANDLE, plat::INVALID_HANDLE};

HANDLE win(plat::Handle h) { return reinterpret_cast<HANDLE>(h); }

// The output code pages of a console for which a short count from WriteFile
// still means that everything was written (UTF-16 LE/BE, UTF-32 LE/BE,
// UTF-7, UTF-8: the console counts characters there, not bytes).
const UINT kCountingCodePages[] = {1200, 1201, 12000, 12001, 65000, 65001};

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

std::wstring widen(const char* name) {
  int n = SYS(MultiByteToWideChar)(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  SYS(MultiByteToWideChar)(CP_ACP, 0, name, -1, &w[0], n);
  w.resize(static_cast<std::size_t>(n - 1));
  return w;
}

// The result of a CreateFile call. Only a disk file is read: a pipe, a
// console or a device could make the program wait or read for ever.
std::uint16_t take_handle(HANDLE h, DWORD access, Handle* out) {
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return failed(SYS(GetLastError)());
  if (access == GENERIC_READ && SYS(GetFileType)(h) != FILE_TYPE_DISK) {
    SYS(CloseHandle)(h);
    return refused("Not a regular file");
  }
  *out = reinterpret_cast<Handle>(h);
  return 0;
}

// The form in which a path of any length reaches the file calls: as given
// while its full form is shorter than MAX_PATH and it does not depend on a
// long working folder; otherwise that full form in the \\?\ form, which has
// no length limit. Empty when the full form cannot be made (GetLastError
// says why).
std::wstring path_form(const std::wstring& p) {
  if (p.compare(0, 4, L"\\\\?\\") == 0) return p;
  std::wstring full = full_form(p);
  if (full.empty()) return full;
  if (full.size() < MAX_PATH && (g_long_cwd.empty() || !relative(p))) return p;
  return long_form(full);
}

std::uint16_t not_a_disk_file() { return refused("Not a disk file"); }

// A file opened for writing that turned out not to be a disk file is closed
// again (a device takes no truncation, so nothing has been written).
std::uint16_t keep_disk_file(std::uint16_t code, Handle* out) {
  if (code != 0) return code;
  if (SYS(GetFileType)(win(*out)) == FILE_TYPE_DISK) return 0;
  SYS(CloseHandle)(win(*out));
  *out = INVALID_HANDLE;
  return not_a_disk_file();
}

std::uint16_t refuse(HANDLE h, const char* reason) {
  SYS(CloseHandle)(h);
  return refused(reason);
}

// The same file: the same volume and the same index on it.
bool same_identity(const BY_HANDLE_FILE_INFORMATION& x, const BY_HANDLE_FILE_INFORMATION& y) {
  return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
}

bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return SYS(GetFileInformationByHandle)(a, &x) && SYS(GetFileInformationByHandle)(b, &y) && same_identity(x, y);
}

// Opens `name` for reading without following a name surrogate (a symbolic
// link or a junction) in its place: the reparse point itself is opened and
// looked at. Any other reparse point (a cloud placeholder, a deduplicated
// file) is opened again the usual way, so that its filter hands over the
// data, and taken only when it is still the same file.
std::uint16_t open_own(const std::wstring& name, Handle* out) {
  *out = INVALID_HANDLE;
  HANDLE h = SYS(CreateFileW)(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return failed(SYS(GetLastError)());
  FILE_ATTRIBUTE_TAG_INFO tag;
  if (!SYS(GetFileInformationByHandleEx)(h, FileAttributeTagInfo, &tag, sizeof tag)) {
    const DWORD err = SYS(GetLastError)();
    SYS(CloseHandle)(h);
    return failed(err);
  }
  if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
    if (IsReparseTagNameSurrogate(tag.ReparseTag)) return refuse(h, "A symbolic link");
    HANDLE data = SYS(CreateFileW)(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
    if (data == INVALID_HANDLE_VALUE || data == nullptr) {
      const DWORD err = SYS(GetLastError)();
      SYS(CloseHandle)(h);
      return failed(err);
    }
    const bool same = same_file(h, data);
    SYS(CloseHandle)(h);
    if (!same) return refuse(data, "A symbolic link");
    h = data;
  }
  return take_handle(h, GENERIC_READ, out);
}

}  // namespace

// The name the system is given for `path`, or the failure's code. A path
// holding a zero character would reach the system cut short, naming another
// file: it names none (3, as on POSIX).
std::uint16_t plat::win32::name_for_system(const std::u16string& path, std::wstring* name) {
  if (path.find(u'\0') != std::u16string::npos) {
    failed(ERROR_INVALID_NAME);
    return IO_PATH_NOT_FOUND;
  }
  if (path.empty()) return failed(ERROR_FILE_NOT_FOUND);
  *name = path_form(std::wstring(path.begin(), path.end()));
  if (name->empty()) return failed(SYS(GetLastError)());
  return 0;
}

// A legacy device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, CONIN$,
// CONOUT$) as the last name of a path, with any extension and trailing
// blanks: the system opens the device in every folder.
bool plat::win32::names_device(const std::u16string& path) {
  std::size_t at = path.find_last_of(u"\\/:");
  std::u16string name = path.substr(at == std::u16string::npos ? 0 : at + 1);
  name = name.substr(0, name.find(u'.'));
  while (!name.empty() && name.back() == u' ') name.pop_back();
  std::string upper;
  for (char16_t c : name) {
    if (c > 127) return false;
    upper += static_cast<char>(c >= u'a' && c <= u'z' ? c - 32 : c);
  }
  if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL" || upper == "CONIN$" ||
      upper == "CONOUT$")
    return true;
  return upper.size() == 4 && (upper.compare(0, 3, "COM") == 0 || upper.compare(0, 3, "LPT") == 0) &&
         upper[3] >= '1' && upper[3] <= '9';
}

namespace {

// How each mode opens: readers share a file (FILE_SHARE_READ), a writer
// shares it with nobody. CREATE_NEW fails on any existing name, and
// FILE_FLAG_OPEN_REPARSE_POINT makes sure that a link is never followed to
// create its target. READ_OWN and WRITE_WHOLE have bodies of their own.
struct ModeRow {
  DWORD access, share, disposition, flags;
  bool disk_only;
};
const ModeRow MODES[] = {
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, false},  // READ
    {GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, false},  // READ_OWN
    {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, false},               // WRITE
    {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, false},               // WRITE_WHOLE
    {GENERIC_WRITE, 0, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, true},                // RESULT
    {GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, true},  // RESULT_NEW
};
// One row for each mode, in the order of Mode.
static_assert(sizeof MODES / sizeof MODES[0] == static_cast<std::size_t>(Mode::RESULT_NEW) + 1, "a row per mode");

}  // namespace

std::uint16_t open(const std::u16string& path, Mode mode, Handle* out, bool* whole) {
  if (whole != nullptr) *whole = false;
  *out = INVALID_HANDLE;
  if (mode == Mode::WRITE_WHOLE && whole != nullptr) return open_whole(path, out, whole);
  const ModeRow& row = MODES[static_cast<int>(mode)];
  if (row.disk_only && names_device(path)) return not_a_disk_file();
  std::wstring name;
  if (std::uint16_t code = name_for_system(path, &name)) return code;
  if (mode == Mode::READ_OWN) return open_own(name, out);
  const std::uint16_t code = take_handle(
      SYS(CreateFileW)(name.c_str(), row.access, row.share, nullptr, row.disposition, row.flags, nullptr), row.access,
      out);
  return row.disk_only ? keep_disk_file(code, out) : code;
}

std::u16string name_path(const std::string& assigned) {
  const std::wstring w = widen(assigned.c_str());
  return std::u16string(w.begin(), w.end());
}

// Nothing to remove (no such file, an empty path) is 0.
std::uint16_t remove_path(const std::u16string& path) {
  std::wstring name;
  if (std::uint16_t code = name_for_system(path, &name)) return code == IO_FILE_NOT_FOUND ? 0 : code;
  if (SYS(DeleteFileW)(name.c_str())) return 0;
  const DWORD err = SYS(GetLastError)();
  if (err == ERROR_FILE_NOT_FOUND) return 0;
  return failed(err);
}

namespace {

// The volume and index of an existing file; false when it cannot be opened.
bool file_identity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION* info) {
  std::wstring name;
  if (name_for_system(path, &name) != 0) return false;
  HANDLE h = SYS(CreateFileW)(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  const bool ok = SYS(GetFileInformationByHandle)(h, info) != 0;
  SYS(CloseHandle)(h);
  return ok;
}

// The full form with ASCII letters folded: Windows names ignore case.
std::wstring folded_full_form(const std::u16string& path) {
  std::wstring full = full_form(std::wstring(path.begin(), path.end()));
  for (wchar_t& c : full)
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - 32);
  return full;
}

}  // namespace

bool same_file(const std::u16string& a, const std::u16string& b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  const bool has_a = file_identity(a, &ia);
  const bool has_b = file_identity(b, &ib);
  if (has_a && has_b) return same_identity(ia, ib);
  if (has_a || has_b) return false;
  const std::wstring fa = folded_full_form(a);
  return !fa.empty() && fa == folded_full_form(b);
}

namespace {

bool disk_file_identity(Handle h, BY_HANDLE_FILE_INFORMATION* info) {
  return SYS(GetFileType)(win(h)) == FILE_TYPE_DISK && SYS(GetFileInformationByHandle)(win(h), info) != 0;
}

}  // namespace

bool same_file_as(Handle h, const std::u16string& path) {
  BY_HANDLE_FILE_INFORMATION ih, ip;
  return disk_file_identity(h, &ih) && file_identity(path, &ip) && same_identity(ih, ip);
}

bool same_open_file(Handle a, Handle b) {
  BY_HANDLE_FILE_INFORMATION ia, ib;
  return disk_file_identity(a, &ia) && disk_file_identity(b, &ib) && same_identity(ia, ib);
}

bool ends_in_separator(const std::u16string& path) {
  return !path.empty() && (path.back() == u'/' || path.back() == u'\\');
}

std::u16string join_path(const std::u16string& folder, const std::u16string& name) {
  if (ends_in_separator(folder)) return folder + name;
  const std::size_t at = folder.find_last_of(u"\\/");
  const char16_t sep = at == std::u16string::npos ? u'\\' : folder[at];
  return folder + sep + name;
}

bool is_folder(const std::u16string& path) {
  std::wstring name;
  if (name_for_system(path, &name) != 0) return false;
  DWORD attributes = SYS(GetFileAttributesW)(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::uint16_t read(Handle h, void* buf, std::uint32_t n, std::uint32_t* got) {
  DWORD count = 0;
  *got = 0;
  if (!SYS(ReadFile)(win(h), buf, n, &count, nullptr)) {
    DWORD err = SYS(GetLastError)();
    // The writing end of a pipe was closed: that is the end of the input.
    if (err == ERROR_BROKEN_PIPE) return 0;
    return failed(err);
  }
  *got = count;
  return 0;
}

std::uint16_t write(Handle h, const void* buf, std::uint32_t n, std::uint32_t* put) {
  DWORD count = 0;
  BOOL ok = SYS(WriteFile)(win(h), buf, n, &count, nullptr);
  *put = count;
  return ok ? 0 : failed(SYS(GetLastError)());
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

// Files not yet written whole are removed, whatever ends the program.
void exit_process(std::uint32_t status) {
  abandon_all_whole();
  SYS(ExitProcess)(status);
  // Only a replaced ExitProcess can come back here.
  ::ExitProcess(status);
}

std::u16string arg_path(const std::string& bytes) { return rt::utf8_to_utf16_marked(bytes); }

}  // namespace plat

std::vector<std::u16string> rt::wide_arguments(int argc, wchar_t** argv) {
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) {
    const std::wstring a(argv[k]);
    args.emplace_back(a.begin(), a.end());
  }
  return args;
}
