// The POSIX back end of the platform layer.
//
// Every system call goes through the table `g_syscalls`, so that a test can
// replace one by name (plat::set_syscall) and inject a failure. A replacement
// has the signature of the wrapper below with the same name; `open` takes
// (const char*, int, mode_t) and `poll` (struct pollfd*, nfds_t, int).
#include "runtime/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "runtime/codes.h"
#include "runtime/posix/path.h"

#ifdef KIT_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

const Handle INVALID_HANDLE = -1;

namespace {

// ---- the system call table -------------------------------------------------

int real_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t real_read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
ssize_t real_write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
int real_close(int fd) { return ::close(fd); }
int real_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
int real_stat(const char* path, struct stat* st) { return ::stat(path, st); }
int real_flock(int fd, int op) { return ::flock(fd, op); }
int real_ftruncate(int fd, off_t len) { return ::ftruncate(fd, len); }
int real_fcntl(int fd, int cmd, int arg) { return ::fcntl(fd, cmd, arg); }
int real_dup2(int from, int to) { return ::dup2(from, to); }
int real_poll(struct pollfd* fds, nfds_t n, int timeout) { return ::poll(fds, n, timeout); }
int real_clock_gettime(clockid_t id, struct timespec* ts) { return ::clock_gettime(id, ts); }
char* real_getcwd(char* buf, size_t n) { return ::getcwd(buf, n); }
int real_chdir(const char* path) { return ::chdir(path); }
int real_fchdir(int fd) { return ::fchdir(fd); }
int real_openat(int dirfd, const char* path, int flags, mode_t mode) { return ::openat(dirfd, path, flags, mode); }

// The list of calls: the table and its index are both made from it, so that
// they cannot disagree.
#define KIT_SYSCALLS(X)                                                                        \
  X(open) X(read) X(write) X(close) X(fstat) X(stat) X(flock) X(ftruncate) X(fcntl) X(dup2) \
  X(poll) X(clock_gettime) X(getcwd) X(chdir) X(fchdir) X(openat)

struct Syscall {
  const char* name;
  SyscallPtr real;
  SyscallPtr current;
};

#define KIT_SYSCALL_INDEX(fn) CALL_##fn,
enum SyscallIndex { KIT_SYSCALLS(KIT_SYSCALL_INDEX) CALL_COUNT };
#undef KIT_SYSCALL_INDEX

#define KIT_SYSCALL_ROW(fn) {#fn, reinterpret_cast<SyscallPtr>(&real_##fn), reinterpret_cast<SyscallPtr>(&real_##fn)},
Syscall g_syscalls[CALL_COUNT] = {KIT_SYSCALLS(KIT_SYSCALL_ROW)};
#undef KIT_SYSCALL_ROW

// The call now in use, with the real call's type.
#define SYS(fn) (*reinterpret_cast<decltype(&real_##fn)>(g_syscalls[CALL_##fn].current))

// ---- error numbers ---------------------------------------------------------

enum Op { OP_ANY, OP_OPEN, OP_READ, OP_WRITE };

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

bool folder_part_missing(const char* name) {
  const char* slash = std::strrchr(name, '/');
  if (slash == nullptr || slash == name) return false;
  std::string folder(name, static_cast<std::size_t>(slash - name));
  struct stat st;
  return SYS(stat)(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// The one mapping of errno to I/O codes. `name`: the file being opened, for
// ENOENT, which is "path not found" (3) when the folder part is missing.
std::uint16_t io_code(int err, Op op, const char* name = nullptr) {
  if (err == ENOENT && name != nullptr && folder_part_missing(name)) return IO_PATH_NOT_FOUND;
  for (const ErrorCode& e : ERROR_CODES)
    if (e.err == err && (e.op == OP_ANY || e.op == op)) return e.code;
  // Any other condition: a code of its own, which no other failure gives and
  // which has no text of its own in the checker (so it is never taken for
  // "Out of memory", the text of 1).
  return IO_OTHER_ERROR;
}

// Waits until a descriptor in non-blocking mode is ready; false on failure.
bool wait_ready(int fd, short events) {
  struct pollfd p;
  p.fd = fd;
  p.events = events;
  p.revents = 0;
  for (;;) {
    int r = SYS(poll)(&p, 1, -1);
    if (r >= 0) return true;
    if (errno != EINTR) return false;
  }
}

Handle g_std[3] = {0, 1, 2};

// The reason of the last failure of this layer, for last_error_text(): an
// errno value, or a text of our own where the failure has no errno.
int g_last_errno = 0;
const char* g_last_reason = nullptr;

std::uint16_t failed(int err, Op op, const char* name = nullptr) {
  g_last_errno = err;
  g_last_reason = nullptr;
  return io_code(err, op, name);
}

std::uint16_t refused(const char* reason) {
  g_last_errno = 0;
  g_last_reason = reason;
  return IO_ACCESS_DENIED;
}

int open_retrying(const char* name, int flags) {
  int fd;
  do {
    fd = SYS(open)(name, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Why a named file may not be read: only a regular file is, so that nothing
// that is not a file (a FIFO without writer, a device without end, a
// socket) can make the program wait or read for ever.
const char* unreadable(const struct stat& st) {
  if (S_ISDIR(st.st_mode)) return "Is a directory";
  if (!S_ISREG(st.st_mode)) return "Not a regular file";
  return nullptr;
}

// ENXIO from a non-blocking open: a socket, a device without its hardware,
// or (for writing) a FIFO that has no reader.
bool names_a_pipe(const char* name) {
  struct stat st;
  return SYS(stat)(name, &st) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// Opens without blocking and without taking a controlling terminal, checks
// what was opened, takes the lock (`lock`: LOCK_SH to read, LOCK_EX to
// write), and puts the descriptor back into blocking mode. A file system
// without advisory locks (ENOLCK, EINVAL, EOPNOTSUPP) opens unlocked. Only a
// regular file is locked: the lock guards its contents, and one on a device
// or FIFO would be held against every process of the machine (two jobs
// writing to /dev/null would refuse each other).
std::uint16_t open_locked(const char* name, int flags, int lock, int* out) {
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  int fd = open_retrying(name, flags);
  if (fd < 0) {
    int e = errno;
    if (e == ENXIO && (reading || names_a_pipe(name)))
      return refused(reading ? "Not a regular file" : "No process is reading it");
    return failed(e, OP_OPEN, name);
  }
  struct stat st;
  if (SYS(fstat)(fd, &st) != 0) {
    int e = errno;
    SYS(close)(fd);
    return failed(e, OP_OPEN);
  }
  const char* reason = reading ? unreadable(st) : (S_ISDIR(st.st_mode) ? "Is a directory" : nullptr);
  if (reason != nullptr) {
    SYS(close)(fd);
    return refused(reason);
  }
  int r = 0;
  if (S_ISREG(st.st_mode)) {
    do {
      r = SYS(flock)(fd, lock | LOCK_NB);
    } while (r != 0 && errno == EINTR);
  }
  if (r != 0 && errno != ENOLCK && errno != EINVAL && errno != EOPNOTSUPP) {
    int e = errno;
    SYS(close)(fd);
    if (e == EWOULDBLOCK) return refused("Locked by another process");
    return failed(e, OP_OPEN);
  }
  int fl = SYS(fcntl)(fd, F_GETFL, 0);
  if (fl == -1 || SYS(fcntl)(fd, F_SETFL, fl & ~O_NONBLOCK) == -1) {
    int e = errno;
    SYS(close)(fd);
    return failed(e, OP_OPEN);
  }
  *out = fd;
  return 0;
}


}  // namespace

// ---- the interface ---------------------------------------------------------

// A standard descriptor that is closed at start gets a placeholder that
// fails every read and write (EBADF, code 6 on reading, 101 on writing), so
// that no named file can take descriptor 0, 1 or 2.
void init() {
  // A write to a closed pipe, or past the file size limit that a grading
  // sandbox may set, fails (101) instead of killing the process.
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int fd = 0; fd <= 2; fd++) {
    if (SYS(fcntl)(fd, F_GETFD, 0) != -1 || errno != EBADF) continue;
#ifdef O_PATH
    int p = SYS(open)("/dev/null", O_PATH, 0);
#else
    int p = SYS(open)("/dev/null", O_RDONLY, 0);
#endif
    if (p >= 0 && p != fd) {
      SYS(dup2)(p, fd);
      SYS(close)(p);
    }
  }
}

Handle std_handle(StdStream which) { return g_std[which]; }

bool is_std_handle(Handle h) { return h == g_std[0] || h == g_std[1] || h == g_std[2]; }

std::uint16_t open_read(const char* name, Handle* out) {
  int fd = -1;
  std::uint16_t code = open_locked(name, O_RDONLY, LOCK_SH, &fd);
  if (code == 0) *out = fd;
  return code;
}

// The lock is taken before the file is truncated, so that an open refused
// because another opener holds the file leaves it untouched.
std::uint16_t open_write(const char* name, Handle* out) {
  int fd = -1;
  std::uint16_t code = open_locked(name, O_WRONLY | O_CREAT, LOCK_EX, &fd);
  if (code != 0) return code;
  struct stat st;
  if (SYS(fstat)(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    int r;
    do {
      r = SYS(ftruncate)(fd, 0);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
      int e = errno;
      SYS(close)(fd);
      return failed(e, OP_OPEN);
    }
  }
  *out = fd;
  return 0;
}

namespace {

// The byte path of a wide path; false when it holds a zero character.
bool native_path(const std::u16string& path, std::string* out) {
  *out = to_utf8(path);
  return out->find('\0') == std::string::npos;
}

}  // namespace

std::uint16_t open_read_path(const std::u16string& path, Handle* out) {
  std::string p;
  if (!native_path(path, &p)) return IO_PATH_NOT_FOUND;
  return open_read(p.c_str(), out);
}

std::uint16_t open_write_path(const std::u16string& path, Handle* out) {
  std::string p;
  if (!native_path(path, &p)) return IO_PATH_NOT_FOUND;
  return open_write(p.c_str(), out);
}

bool is_folder(const std::u16string& path) {
  std::string p;
  struct stat st;
  return !path.empty() && native_path(path, &p) && SYS(stat)(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::u16string arg_path(const char* arg) { return from_utf8(arg); }

// A broken pipe is end of file. A descriptor in non-blocking mode is waited
// on rather than reported as a failure.
std::uint16_t read(Handle h, void* buf, std::uint32_t n, std::uint32_t* got) {
  *got = 0;
  int fd = static_cast<int>(h);
  for (;;) {
    ssize_t r = SYS(read)(fd, buf, n);
    if (r >= 0) {
      *got = static_cast<std::uint32_t>(r);
      return 0;
    }
    if (errno == EINTR) continue;
    if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd, POLLIN)) continue;
    if (errno == EPIPE) return 0;
    return failed(errno, OP_READ);
  }
}

// Writes all n bytes unless the system stops accepting them: a POSIX write
// may legitimately accept part of the bytes (after a signal, say), and the
// rest is then written by the next call. *put is short only after a failure
// (the result is its code) or a call that accepted nothing.
std::uint16_t write(Handle h, const void* buf, std::uint32_t n, std::uint32_t* put) {
  *put = 0;
  int fd = static_cast<int>(h);
  const char* p = static_cast<const char*>(buf);
  while (*put < n) {
    ssize_t r = SYS(write)(fd, p + *put, n - *put);
    if (r < 0) {
      if (errno == EINTR) continue;
      if ((errno == EAGAIN || errno == EWOULDBLOCK) && wait_ready(fd, POLLOUT)) continue;
      return failed(errno, OP_WRITE);
    }
    if (r == 0) break;
    *put += static_cast<std::uint32_t>(r);
  }
  return 0;
}

// No POSIX terminal reports fewer bytes than it took (the count is bytes
// whatever the terminal's encoding), and write() above already completes
// partial writes; so a short count always means the bytes were not written.
bool short_write_is_complete(Handle) { return false; }

// Not retried on EINTR: on Linux the descriptor is released even then.
void close(Handle h) { SYS(close)(static_cast<int>(h)); }

std::uint32_t tick_ms() {
  struct timespec ts;
#ifdef CLOCK_BOOTTIME
  if (SYS(clock_gettime)(CLOCK_BOOTTIME, &ts) != 0)
#endif
    if (SYS(clock_gettime)(CLOCK_MONOTONIC, &ts) != 0) return 0;
  std::uint64_t ms = static_cast<std::uint64_t>(ts.tv_sec) * 1000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000000u;
  return static_cast<std::uint32_t>(ms);
}

bool get_cwd(std::u16string* out) {
  std::vector<char> buf(256);
  for (;;) {
    if (SYS(getcwd)(buf.data(), buf.size()) != nullptr) break;
    if (errno != ERANGE) return false;
    buf.resize(buf.size() * 2);
  }
  *out = from_utf8(std::string(buf.data()));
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

// Enters a folder whose path is too long for one chdir: one component at a
// time from the root or the working folder, each opened relative to the one
// before, then fchdir to the last. False with the reason recorded.
bool enter_by_parts(const std::string& p) {
  int dir = AT_FDCWD;
  std::size_t i = 0;
  if (p[0] == '/') {
    dir = SYS(openat)(AT_FDCWD, "/", FOLDER_FLAGS, 0);
    if (dir < 0) return folder_failed(errno);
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
      if (next < 0) return folder_failed(e);
      dir = next;
    }
    i = j + 1;
  }
  bool ok = SYS(fchdir)(dir) == 0;
  if (!ok) folder_failed(errno);
  SYS(close)(dir);
  return ok;
}

}  // namespace

// A path that one chdir cannot take (ENAMETOOLONG) is entered component by
// component, so that any existing folder can be entered whatever its length.
bool set_cwd(const std::u16string& path) {
  if (path.empty()) return folder_failed(ENOENT);
  std::string p = to_utf8(path);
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
  if (is_absolute(name)) return to_utf8(name);
  int e = errno;
  std::u16string cwd;
  std::string out = get_cwd(&cwd) ? to_utf8(cwd) : std::string();
  errno = e;
  if (!out.empty() && out.back() != '/') out.push_back('/');
  return out + to_utf8(name);
}

std::string last_error_text() {
  if (g_last_reason != nullptr) return g_last_reason;
  return std::strerror(g_last_errno);
}

// _exit: no static destructor and no stdio buffer can write anything after
// the exit sequence has written OUTPUT out. _exit also skips the sanitizer's
// leak check, so the sanitizer build runs it here.
void exit_process(std::uint32_t status) {
#ifdef KIT_SANITIZE
  __lsan_do_leak_check();
#endif
  _exit(static_cast<int>(status & 0xFF));
}

bool set_syscall(const char* name, SyscallPtr fn) {
  for (Syscall& s : g_syscalls) {
    if (std::strcmp(s.name, name) == 0) {
      s.current = fn != nullptr ? fn : s.real;
      return true;
    }
  }
  return false;
}

SyscallPtr get_syscall(const char* name) {
  for (const Syscall& s : g_syscalls)
    if (std::strcmp(s.name, name) == 0) return s.current;
  return nullptr;
}

void reset_syscalls() {
  for (Syscall& s : g_syscalls) s.current = s.real;
}

}  // namespace plat
