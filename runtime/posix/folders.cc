// The POSIX back end of the platform layer: the working folder.
#include <errno.h>
#include <fcntl.h>

#include <string>
#include <vector>

#include "runtime/codes.h"
#include "runtime/platform.h"
#include "runtime/posix/calls.h"

namespace plat {

using namespace posix;

bool get_cwd(std::u16string* out) {
  std::vector<char> buf(256);
  for (;;) {
    if (SYS(getcwd)(buf.data(), buf.size()) != nullptr) break;
    if (errno != ERANGE) return false;
    buf.resize(buf.size() * 2);
  }
  *out = path_of_bytes(std::string(buf.data()));
  return true;
}

namespace {

bool folder_failed(int err) {
  failed(err, OP_ANY);
  return false;
}

#ifdef O_PATH
const int FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
const int FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

// Enters a folder whose path is too long for one chdir: opened one name at a
// time, then fchdir to it. False with the reason recorded.
bool enter_by_parts(const std::string& p) {
  int dir = AT_FDCWD;
  if (open_folder_by_parts(p, &dir) != 0) return false;
  bool ok = SYS(fchdir)(dir) == 0;
  if (!ok) folder_failed(errno);
  if (dir != AT_FDCWD) SYS(close)(dir);
  return ok;
}

}  // namespace

namespace posix {

// From the root or the working folder, each name opened relative to the
// folder before it, so that no call sees more than one name.
std::uint16_t open_folder_by_parts(const std::string& p, int* out) {
  int dir = AT_FDCWD;
  std::size_t i = 0;
  if (!p.empty() && p[0] == '/') {
    dir = SYS(openat)(AT_FDCWD, "/", FOLDER_FLAGS, 0);
    if (dir < 0) return failed(errno, OP_OPEN);
  }
  while (i < p.size()) {
    std::size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    if (j > i) {
      std::string part = p.substr(i, j - i);
      int next;
      do {
        next = SYS(openat)(dir, part.c_str(), FOLDER_FLAGS, 0);
      } while (next < 0 && errno == EINTR);
      int e = errno;
      if (dir != AT_FDCWD) SYS(close)(dir);
      if (next < 0) {
        std::uint16_t code = failed(e, OP_OPEN);
        return e == ENOENT ? static_cast<std::uint16_t>(IO_PATH_NOT_FOUND) : code;
      }
      dir = next;
    }
    i = j + 1;
  }
  *out = dir;
  return 0;
}

}  // namespace posix

// A path that one chdir cannot take (ENAMETOOLONG) is entered component by
// component, so that any existing folder can be entered whatever its length.
bool set_cwd(const std::u16string& path) {
  if (path.empty()) return folder_failed(ENOENT);
  std::string p = path_bytes(path);
  if (p.find('\0') != std::string::npos) return folder_failed(EINVAL);
  if (SYS(chdir)(p.c_str()) == 0) return true;
  if (errno != ENAMETOOLONG) return folder_failed(errno);
  return enter_by_parts(p);
}

// The folder is held open, so that fchdir returns to it whatever the length
// of its path, and also after it has been removed or renamed. O_PATH also
// opens a folder that may only be searched.
bool hold_cwd(HeldFolder* out) {
  int fd;
  do {
    fd = SYS(open)(".", FOLDER_FLAGS, 0);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return folder_failed(errno);
  out->handle = fd;
  return true;
}

bool return_to(const HeldFolder& f) {
  if (f.handle == INVALID_HANDLE) return folder_failed(EBADF);
  if (SYS(fchdir)(static_cast<int>(f.handle)) == 0) return true;
  return folder_failed(errno);
}

void release(HeldFolder* f) {
  if (f->handle != INVALID_HANDLE) SYS(close)(static_cast<int>(f->handle));
  f->handle = INVALID_HANDLE;
}

bool is_absolute(const std::u16string& path) { return !path.empty() && path[0] == u'/'; }

std::string full_path(const std::u16string& name) {
  if (is_absolute(name)) return path_bytes(name);
  int e = errno;
  std::u16string cwd;
  std::string out = get_cwd(&cwd) ? path_bytes(cwd) : std::string();
  errno = e;
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out + path_bytes(name);
}

}  // namespace plat
