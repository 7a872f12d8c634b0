// Win32 back end of the platform layer (kernel32 only).
//
// windows.h stays inside the back end (this file, win32/calls.h and
// win32/faults.cc): its names (the type INPUT, macros such as min and max)
// must never reach the portable code.
#include "runtime/win32/calls.h"

#include <cstring>
#include <string>

#include "runtime/codes.h"
#include "runtime/platform.h"
#include "runtime/utf8_encode.h"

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


bool folder_failed(DWORD err) {
  failed(err);
  return false;
}

// The working folder when it is too long for SetCurrentDirectoryW (MAX_PATH
// without the long-path opt-in): a full path, and the process's own working
// folder is left where it was. Empty when the process's folder is the one.
std::wstring g_long_cwd;

// Folders are limited to MAX_PATH less room for an 8.3 file name.
const std::size_t kFolderLimit = MAX_PATH - 12;

bool is_slash(wchar_t c) { return c == L'\\' || c == L'/'; }

bool absolute(const std::wstring& p) {
  if (p.size() >= 2 && is_slash(p[0]) && is_slash(p[1])) return true;
  return p.size() >= 3 && p[1] == L':' && is_slash(p[2]);
}

// A path taken relative to the working folder itself, not to its drive's
// root or to another drive's folder ("\\x", "D:x").
bool relative(const std::wstring& p) {
  return !absolute(p) && !(!p.empty() && is_slash(p[0])) && !(p.size() >= 2 && p[1] == L':');
}

// The full, normalised form of p (slashes, ".", "..", trailing blanks and
// dots), as the system would resolve it from the working folder; a relative
// p while a long working folder is in use is taken relative to that. Empty
// when it cannot be formed.
std::wstring full_form(const std::wstring& p) {
  std::wstring in = p;
  if (!g_long_cwd.empty() && relative(p)) in = g_long_cwd + L"\\" + p;
  DWORD cap = MAX_PATH;
  for (int attempt = 0; attempt < 4; attempt++) {
    std::wstring buf(cap, L'\0');
    DWORD r = SYS(GetFullPathNameW)(in.c_str(), cap, &buf[0], nullptr);
    if (r == 0) return std::wstring();
    if (r < cap) return buf.substr(0, r);
    cap = r;
  }
  return std::wstring();
}

// The \\?\ form of a full path, which the system takes at any length without
// normalising it (full_form has done that first).
std::wstring long_form(const std::wstring& full) {
  if (full.compare(0, 4, L"\\\\?\\") == 0) return full;
  if (full.size() >= 2 && full[0] == L'\\' && full[1] == L'\\') return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring widen(const char* name) {
  int n = MultiByteToWideChar(CP_ACP, 0, name, -1, nullptr, 0);
  if (n <= 0) return std::wstring();
  std::wstring w(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_ACP, 0, name, -1, &w[0], n);
  w.resize(static_cast<std::size_t>(n - 1));
  return w;
}

// The result of a CreateFile call. Only a disk file is read: a pipe, a
// console or a device could make the program wait or read for ever.
std::uint16_t take_handle(HANDLE h, DWORD access, Handle* out) {
  if (h == INVALID_HANDLE_VALUE || h == nullptr) return failed(SYS(GetLastError)());
  if (access == GENERIC_READ && SYS(GetFileType)(h) != FILE_TYPE_DISK) {
    SYS(CloseHandle)(h);
    g_last_error = 0;
    g_last_reason = "Not a regular file";
    return IO_ACCESS_DENIED;
  }
  *out = reinterpret_cast<Handle>(h);
  return 0;
}

// Readers share a file (FILE_SHARE_READ); a writer shares it with nobody.
// While a long working folder is in use, a relative name is opened by its
// full path in the \\?\ form.
std::uint16_t open_file(const char* name, DWORD access, DWORD share, DWORD disposition, Handle* out) {
  *out = INVALID_HANDLE;
  HANDLE h;
  if (g_long_cwd.empty() || !relative(widen(name))) {
    h = SYS(CreateFileA)(name, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
  } else {
    std::wstring full = full_form(widen(name));
    if (full.empty()) return failed(SYS(GetLastError)());
    h = SYS(CreateFileW)(long_form(full).c_str(), access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL,
                         nullptr);
  }
  return take_handle(h, access, out);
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

// A path holding a zero character would reach the system cut short, naming
// another file: it names none (3, as on POSIX).
std::uint16_t open_path(const std::u16string& path, DWORD access, DWORD share, DWORD disposition, Handle* out,
                        DWORD flags = FILE_ATTRIBUTE_NORMAL) {
  *out = INVALID_HANDLE;
  if (path.find(u'\0') != std::u16string::npos) {
    failed(ERROR_INVALID_NAME);
    return IO_PATH_NOT_FOUND;
  }
  if (path.empty()) return failed(ERROR_FILE_NOT_FOUND);
  const std::wstring name = path_form(std::wstring(path.begin(), path.end()));
  if (name.empty()) return failed(SYS(GetLastError)());
  return take_handle(SYS(CreateFileW)(name.c_str(), access, share, nullptr, disposition, flags, nullptr), access, out);
}

std::uint16_t not_a_disk_file() {
  g_last_error = 0;
  g_last_reason = "Not a disk file";
  return IO_ACCESS_DENIED;
}

// A legacy device name (CON, PRN, AUX, NUL, COM1..COM9, LPT1..LPT9, CONIN$,
// CONOUT$) as the last name of a path, with any extension and trailing
// blanks: the system opens the device in every folder.
bool names_device(const std::u16string& path) {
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

// A file opened for writing that turned out not to be a disk file is closed
// again (a device takes no truncation, so nothing has been written).
std::uint16_t keep_disk_file(std::uint16_t code, Handle* out) {
  if (code != 0) return code;
  if (SYS(GetFileType)(win(*out)) == FILE_TYPE_DISK) return 0;
  SYS(CloseHandle)(win(*out));
  *out = INVALID_HANDLE;
  return not_a_disk_file();
}

// The name by which a relative `name` reaches the file calls: itself, or
// while a long working folder is in use its full path in the \\?\ form.
// Empty when that cannot be formed.
std::wstring call_name(const char* name) {
  const std::wstring wide = widen(name);
  if (g_long_cwd.empty() || !relative(wide)) return wide;
  const std::wstring full = full_form(wide);
  return full.empty() ? full : long_form(full);
}

std::uint16_t refuse(HANDLE h, const char* reason) {
  SYS(CloseHandle)(h);
  g_last_error = 0;
  g_last_reason = reason;
  return IO_ACCESS_DENIED;
}

bool same_file(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION x, y;
  return SYS(GetFileInformationByHandle)(a, &x) && SYS(GetFileInformationByHandle)(b, &y) &&
         x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
         x.nFileIndexLow == y.nFileIndexLow;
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

std::uint16_t open_read(const char* name, Handle* out) {
  return open_file(name, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, out);
}

std::uint16_t open_write(const char* name, Handle* out) {
  return open_file(name, GENERIC_WRITE, 0, CREATE_ALWAYS, out);
}

std::uint16_t open_read_path(const std::u16string& path, Handle* out) {
  return open_path(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, out);
}

std::uint16_t open_read_nofollow(const char* name, Handle* out) {
  const std::wstring w = call_name(name);
  if (w.empty()) return failed(*name == '\0' ? ERROR_FILE_NOT_FOUND : SYS(GetLastError)());
  return open_own(w, out);
}

std::uint16_t open_read_path_nofollow(const std::u16string& path, Handle* out) {
  *out = INVALID_HANDLE;
  if (path.find(u'\0') != std::u16string::npos) {
    failed(ERROR_INVALID_NAME);
    return IO_PATH_NOT_FOUND;
  }
  if (path.empty()) return failed(ERROR_FILE_NOT_FOUND);
  const std::wstring name = path_form(std::wstring(path.begin(), path.end()));
  if (name.empty()) return failed(SYS(GetLastError)());
  return open_own(name, out);
}

// Six characters from the clock, the process and a count, tried again on a
// name that exists already.
std::uint16_t create_temp(const char* prefix, std::string* name, Handle* out) {
  static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint32_t count = 0;
  std::uint16_t code = 0;
  for (int attempt = 0; attempt < 100; attempt++) {
    std::uint64_t x = static_cast<std::uint64_t>(SYS(GetTickCount)()) ^
                      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^ (++count * 0x9E3779B97F4A7C15ull);
    std::string candidate = prefix;
    for (int k = 0; k < 6; k++, x /= 62) candidate.push_back(LETTERS[x % 62]);
    code = open_file(candidate.c_str(), GENERIC_WRITE, 0, CREATE_NEW, out);
    if (code == 0) {
      *name = candidate;
      return 0;
    }
    if (g_last_error != ERROR_FILE_EXISTS && g_last_error != ERROR_ALREADY_EXISTS) return code;
  }
  return code;
}

// MoveFileExW replaces no file that another handle holds (sharing
// violation or access denied: 5), and replaces a symbolic link itself.
std::uint16_t replace_file(const char* from, const char* to) {
  const std::wstring f = call_name(from), t = call_name(to);
  if (f.empty() || t.empty()) return failed(SYS(GetLastError)());
  return SYS(MoveFileExW)(f.c_str(), t.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : failed(SYS(GetLastError)());
}

std::uint16_t remove_file(const char* name) {
  const std::wstring w = call_name(name);
  if (w.empty()) return failed(SYS(GetLastError)());
  return SYS(DeleteFileW)(w.c_str()) ? 0 : failed(SYS(GetLastError)());
}

std::uint16_t open_write_path(const std::u16string& path, Handle* out) {
  return open_path(path, GENERIC_WRITE, 0, CREATE_ALWAYS, out);
}

std::uint16_t open_result_path(const std::u16string& path, Handle* out) {
  if (names_device(path)) return not_a_disk_file();
  return keep_disk_file(open_path(path, GENERIC_WRITE, 0, CREATE_ALWAYS, out), out);
}

// CREATE_NEW fails on any existing name; FILE_FLAG_OPEN_REPARSE_POINT makes
// sure that a link is never followed to create its target.
std::uint16_t create_new_path(const std::u16string& path, Handle* out) {
  if (names_device(path)) return not_a_disk_file();
  return keep_disk_file(
      open_path(path, GENERIC_WRITE, 0, CREATE_NEW, out, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT), out);
}

std::uint16_t remove_path(const std::u16string& path) {
  if (path.find(u'\0') != std::u16string::npos) return IO_PATH_NOT_FOUND;
  const std::wstring name = path_form(std::wstring(path.begin(), path.end()));
  if (name.empty()) return failed(SYS(GetLastError)());
  if (SYS(DeleteFileW)(name.c_str())) return 0;
  const DWORD err = SYS(GetLastError)();
  if (err == ERROR_FILE_NOT_FOUND) return 0;
  return failed(err);
}

namespace {

// The volume and index of an existing file; false when it cannot be opened.
bool file_identity(const std::u16string& path, BY_HANDLE_FILE_INFORMATION* info) {
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  const std::wstring name = path_form(std::wstring(path.begin(), path.end()));
  if (name.empty()) return false;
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
  if (has_a && has_b)
    return ia.dwVolumeSerialNumber == ib.dwVolumeSerialNumber && ia.nFileIndexHigh == ib.nFileIndexHigh &&
           ia.nFileIndexLow == ib.nFileIndexLow;
  if (has_a || has_b) return false;
  const std::wstring fa = folded_full_form(a);
  return !fa.empty() && fa == folded_full_form(b);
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
  if (path.empty() || path.find(u'\0') != std::u16string::npos) return false;
  const std::wstring name = path_form(std::wstring(path.begin(), path.end()));
  if (name.empty()) return false;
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

bool get_cwd(std::u16string* out) {
  if (!g_long_cwd.empty()) {
    out->assign(g_long_cwd.begin(), g_long_cwd.end());
    return true;
  }
  // MAX_PATH first; when the folder is longer the call returns the size it
  // needs (terminating zero included) and we ask again with that much room.
  // The folder may change between the calls, hence the loop.
  DWORD cap = MAX_PATH;
  for (int attempt = 0; attempt < 16; attempt++) {
    std::wstring buf(cap, L'\0');
    DWORD r = SYS(GetCurrentDirectoryW)(cap, &buf[0]);
    if (r == 0) return folder_failed(SYS(GetLastError)());
    if (r < cap) {
      out->assign(buf.begin(), buf.begin() + r);
      return true;
    }
    cap = r;
  }
  return folder_failed(ERROR_FILENAME_EXCED_RANGE);
}

// A folder whose full path is too long for SetCurrentDirectoryW without the
// long-path opt-in is never handed to it, so that the result does not depend
// on the system's settings: when it exists it becomes the long working
// folder, its full path formed first.
bool set_cwd(const std::u16string& path) {
  // A path holding a zero character would reach the system cut short, naming
  // some other folder: it cannot be entered.
  if (path.empty()) return folder_failed(ERROR_PATH_NOT_FOUND);
  if (path.find(u'\0') != std::u16string::npos) return folder_failed(ERROR_INVALID_NAME);
  std::wstring wide(path.begin(), path.end());
  const bool relative_to_long = !g_long_cwd.empty() && relative(wide);
  std::wstring full = full_form(wide);
  if (full.empty()) return folder_failed(SYS(GetLastError)());
  if (full.size() < kFolderLimit) {
    if (!SYS(SetCurrentDirectoryW)(relative_to_long ? full.c_str() : wide.c_str()))
      return folder_failed(SYS(GetLastError)());
    g_long_cwd.clear();
    return true;
  }
  DWORD attributes = SYS(GetFileAttributesW)(long_form(full).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return folder_failed(SYS(GetLastError)());
  if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return folder_failed(ERROR_DIRECTORY);
  g_long_cwd = full;
  return true;
}

bool hold_cwd(HeldFolder* out) { return get_cwd(&out->path); }

bool return_to(const HeldFolder& f) { return set_cwd(f.path); }

void release(HeldFolder* f) { f->path.clear(); }

bool is_absolute(const std::u16string& path) { return absolute(std::wstring(path.begin(), path.end())); }

namespace {

// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string utf8(const std::wstring& w) {
  std::string out;
  for (std::size_t i = 0; i < w.size(); i++) {
    std::uint32_t c = static_cast<std::uint16_t>(w[i]);
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < w.size() && w[i + 1] >= 0xDC00 && w[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<std::uint16_t>(w[++i]) - 0xDC00);
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    rt::append_utf8(&out, c);
  }
  return out;
}

}  // namespace

std::string full_path(const std::u16string& name) {
  const DWORD err = g_last_error;
  const char* reason = g_last_reason;
  std::wstring wide(name.begin(), name.end());
  std::wstring full = wide.find(L'\0') == std::wstring::npos ? full_form(wide) : std::wstring();
  g_last_error = err;
  g_last_reason = reason;
  return utf8(full.empty() ? wide : full);
}

std::string last_error_text() {
  if (g_last_reason != nullptr) return g_last_reason;
  wchar_t buf[512];
  DWORD n = SYS(FormatMessageW)(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, g_last_error, 0,
                                buf, sizeof buf / sizeof buf[0], nullptr);
  if (n == 0) return "error " + std::to_string(g_last_error);
  std::wstring text(buf, n);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n' || text.back() == L' ')) text.pop_back();
  return utf8(text);
}

void exit_process(std::uint32_t status) {
  SYS(ExitProcess)(status);
  // Only a replaced ExitProcess can come back here.
  ::ExitProcess(status);
}


}  // namespace plat
