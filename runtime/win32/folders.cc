// Win32 back end of the platform layer: the working folder and full paths.
#include "runtime/win32/calls.h"

#include <string>

#include "runtime/platform.h"

namespace plat {
namespace win32 {

// The working folder when it is too long for SetCurrentDirectoryW (MAX_PATH
// without the long-path opt-in): a full path, and the process's own working
// folder is left where it was. Empty when the process's folder is the one.
std::wstring g_long_cwd;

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

}  // namespace win32

using namespace win32;

namespace {

bool folder_failed(DWORD err) {
  failed(err);
  return false;
}

// Folders are limited to MAX_PATH less room for an 8.3 file name.
const std::size_t kFolderLimit = MAX_PATH - 12;

}  // namespace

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

std::string full_path(const std::u16string& name) {
  const DWORD err = g_last_error;
  const char* reason = g_last_reason;
  std::wstring wide(name.begin(), name.end());
  std::wstring full = wide.find(L'\0') == std::wstring::npos ? full_form(wide) : std::wstring();
  g_last_error = err;
  g_last_reason = reason;
  return wide_text(full.empty() ? wide : full);
}

}  // namespace plat
