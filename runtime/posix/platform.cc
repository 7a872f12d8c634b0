// The POSIX back end of the platform layer: files, reads and writes, the
// clock and the end of the process. Every system call goes through the table
// of posix/calls.h; the working folder is in posix/folders.cc, the processor
// faults in posix/faults.cc.
#include "runtime/platform.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "runtime/args.h"
#include "runtime/codes.h"
#include "runtime/posix/calls.h"

#ifdef KIT_SANITIZE
#include <sanitizer/lsan_interface.h>
#endif

namespace plat {

const Handle INVALID_HANDLE = -1;

using namespace posix;

namespace {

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

// A file named `name` in the folder `dir` (AT_FDCWD: the working folder).
struct At {
  int dir;
  const char* name;
};

int stat_at(At at, struct stat* st, int flags) {
  if (at.dir == AT_FDCWD && flags == 0) return SYS(stat)(at.name, st);
  return SYS(fstatat)(at.dir, at.name, st, flags);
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
bool names_a_pipe(At at) {
  struct stat st;
  return stat_at(at, &st, 0) == 0 && (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// File systems whose "regular" files are windows on the kernel's state, not
// stored data: one may read without end (/proc/self/pagemap), fail with an
// I/O error, or show another process's memory.
const struct {
  unsigned long magic;
  const char* reason;
} PSEUDO_FILE_SYSTEMS[] = {
    {0x9fa0, "On a pseudo file system (proc)"},
    {0x62656572, "On a pseudo file system (sysfs)"},
    {0x64626720, "On a pseudo file system (debugfs)"},
    {0x74726163, "On a pseudo file system (tracefs)"},
    {0x73636673, "On a pseudo file system (securityfs)"},
    {0x27e0eb, "On a pseudo file system (cgroup)"},
    {0x63677270, "On a pseudo file system (cgroup2)"},
    {0x62656570, "On a pseudo file system (configfs)"},
    {0xde5e81e4, "On a pseudo file system (efivarfs)"},
    {0xcafe4a11, "On a pseudo file system (bpf)"},
    {0x6165676c, "On a pseudo file system (pstore)"},
};

// The reason a file opened as fd lies on a pseudo file system, or nullptr.
// A file system that cannot be asked is taken as a plain one.
const char* pseudo_file_system(int fd) {
  struct statfs fs;
  if (SYS(fstatfs)(fd, &fs) != 0) return nullptr;
  const unsigned long magic = static_cast<unsigned long>(fs.f_type) & 0xffffffffUL;
  for (const auto& p : PSEUDO_FILE_SYSTEMS)
    if (p.magic == magic) return p.reason;
  return nullptr;
}

// What may be opened: `own` asks for a file of the folder's own, neither a
// symbolic link in place of the last name (followed or dangling) nor a file
// of a pseudo file system.
enum class Reach { ANY, OWN };

// Opens without blocking and without taking a controlling terminal, checks
// what was opened, takes the lock (`lock`: LOCK_SH to read, LOCK_EX to
// write), and puts a device or FIFO back into blocking mode. A file system
// without advisory locks (ENOLCK, EINVAL, EOPNOTSUPP) opens unlocked. Only a
// regular file is locked: the lock guards its contents, and one on a device
// or FIFO would be held against every process of the machine (two jobs
// writing to /dev/null would refuse each other). *regular tells which it is.
//
// O_NONBLOCK only keeps the open itself from waiting (for a FIFO's other end,
// a device's carrier); reads and writes of a regular file ignore it, and
// read() and write() below wait on EAGAIN in any case, so a regular file
// keeps it, as the files written whole do. A fresh open file description has
// exactly the status flags it was opened with, so the one F_SETFL that clears
// the flag needs no F_GETFL before it.
std::uint16_t open_locked(At at, int flags, int lock, int* out, bool* regular, Reach reach = Reach::ANY) {
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  if (reach == Reach::OWN) flags |= O_NOFOLLOW;
  int fd = open_retrying(at.dir, at.name, flags);
  if (fd < 0) {
    int e = errno;
    struct stat st;
    if (e == ELOOP && reach == Reach::OWN && stat_at(at, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode))
      return refused("A symbolic link");
    if (e == EEXIST && (flags & O_EXCL)) return refused("Already exists");
    if (e == ENXIO && (reading || names_a_pipe(at)))
      return refused(reading ? "Not a regular file" : "No process is reading it");
    return failed(e, OP_OPEN, at.dir == AT_FDCWD ? at.name : nullptr);
  }
  struct stat st;
  if (SYS(fstat)(fd, &st) != 0) {
    int e = errno;
    SYS(close)(fd);
    return failed(e, OP_OPEN);
  }
  const char* reason = reading ? unreadable(st) : (S_ISDIR(st.st_mode) ? "Is a directory" : nullptr);
  if (reason == nullptr && reach == Reach::OWN) reason = pseudo_file_system(fd);
  if (reason != nullptr) {
    SYS(close)(fd);
    return refused(reason);
  }
  *regular = S_ISREG(st.st_mode);
  if (*regular) {
    if (std::uint16_t code = lock_or_close(fd, lock)) return code;
  } else if (SYS(fcntl)(fd, F_SETFL, flags & ~O_NONBLOCK) == -1) {
    int e = errno;
    SYS(close)(fd);
    return failed(e, OP_OPEN);
  }
  *out = fd;
  return 0;
}

// Truncates a regular file just opened for writing (after its lock is taken,
// so that a refused open leaves it untouched); devices and FIFOs as they are.
// A descriptor's file type never changes, so open_locked's fstat tells which.
// A file already empty once the lock is held (a new one, most often) is left
// as it is: ftruncate costs about nine times the fstat that tells.
std::uint16_t truncate_opened(int fd, bool regular) {
  struct stat st;
  if (regular && (SYS(fstat)(fd, &st) != 0 || st.st_size != 0)) {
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
  return 0;
}

}  // namespace

int posix::open_retrying(int dir, const char* name, int flags) {
  int fd;
  flags |= O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
  do {
    fd = dir == AT_FDCWD ? SYS(open)(name, flags, 0666) : SYS(openat)(dir, name, flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

std::uint16_t posix::lock_or_close(int fd, int lock) {
  int r;
  do {
    r = SYS(flock)(fd, lock | LOCK_NB);
  } while (r != 0 && errno == EINTR);
  if (r == 0 || errno == ENOLCK || errno == EINVAL || errno == EOPNOTSUPP) return 0;
  const int e = errno;
  SYS(close)(fd);
  return e == EWOULDBLOCK ? refused("Locked by another process") : failed(e, OP_OPEN);
}

// ---- the interface ---------------------------------------------------------

// A standard descriptor that is closed at start gets a placeholder that
// fails every read and write (EBADF, code 6 on reading, 101 on writing), so
// that no named file can take descriptor 0, 1 or 2.
void init() {
  // A write to a closed pipe, or past the file size limit that a grading
  // sandbox may set, fails (101) instead of killing the process.
  SYS(signal)(SIGPIPE, SIG_IGN);
  SYS(signal)(SIGXFSZ, SIG_IGN);
  // One poll asks after all three: a closed descriptor answers POLLNVAL,
  // and with no events asked and no wait an open one costs nothing. Should
  // poll itself fail, each is asked alone.
  struct pollfd std_fds[3];
  for (int fd = 0; fd <= 2; fd++) std_fds[fd] = pollfd{fd, 0, 0};
  const bool polled = SYS(poll)(std_fds, 3, 0) >= 0;
  for (int fd = 0; fd <= 2; fd++) {
    const bool closed =
        polled ? (std_fds[fd].revents & POLLNVAL) != 0 : SYS(fcntl)(fd, F_GETFD, 0) == -1 && errno == EBADF;
    if (!closed) continue;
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

namespace {

// The byte path of a wide path; false when it holds a zero character.
bool native_path(const std::u16string& path, std::string* out) {
  *out = path_bytes(path);
  return out->find('\0') == std::string::npos;
}

// A path too long for one call (ENAMETOOLONG) is opened as its folder,
// reached one name at a time, and the last name in it. Any other path is
// handed to the system whole.
template <typename Open>
std::uint16_t open_by_path(const std::u16string& path, Open open) {
  std::string p;
  if (!native_path(path, &p)) return IO_PATH_NOT_FOUND;
  std::uint16_t code = open({AT_FDCWD, p.c_str()});
  if (code == 0 || last_errno() != ENAMETOOLONG) return code;
  const std::size_t slash = p.rfind('/');
  if (slash == std::string::npos) return code;  // one name too long for the file system
  const std::string folder = slash == 0 ? std::string("/") : p.substr(0, slash);
  std::string leaf = p.substr(slash + 1);
  if (leaf.empty()) leaf = ".";
  int dir = AT_FDCWD;
  code = open_folder_by_parts(folder, &dir);
  if (code != 0) return code;
  code = open({dir, leaf.c_str()});
  if (dir != AT_FDCWD) SYS(close)(dir);
  return code;
}

}  // namespace

namespace {

// How each mode opens: the flags, the lock, what may be reached, and
// whether the file is truncated once its lock is taken (so that an open
// refused because another opener holds the file leaves it untouched).
// RESULT_NEW creates exclusively and never through a link (O_EXCL refuses
// any existing name, a dangling link too: "Already exists"), and still goes
// through the lock and the check of what was opened. WRITE_WHOLE is
// whole.cc's; its row is WRITE's, for what it writes as it is.
struct ModeRow {
  int flags;
  int lock;
  Reach reach;
  bool truncate;
};
const ModeRow MODES[] = {
    {O_RDONLY, LOCK_SH, Reach::ANY, false},                         // READ
    {O_RDONLY, LOCK_SH, Reach::OWN, false},                         // READ_OWN
    {O_WRONLY | O_CREAT, LOCK_EX, Reach::ANY, true},                // WRITE
    {O_WRONLY | O_CREAT, LOCK_EX, Reach::ANY, true},                // WRITE_WHOLE
    {O_WRONLY | O_CREAT, LOCK_EX, Reach::ANY, true},                // RESULT
    {O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, LOCK_EX, Reach::ANY, false},  // RESULT_NEW
};
// One row for each mode, in the order of Mode.
static_assert(sizeof MODES / sizeof MODES[0] == static_cast<std::size_t>(Mode::RESULT_NEW) + 1, "a row per mode");

}  // namespace

std::uint16_t open(const std::u16string& path, Mode mode, Handle* out, bool* whole) {
  if (whole != nullptr) *whole = false;
  if (mode == Mode::WRITE_WHOLE && whole != nullptr) return open_whole(path, out, whole);
  const ModeRow& row = MODES[static_cast<int>(mode)];
  return open_by_path(path, [out, &row](At at) {
    int fd = -1;
    bool regular = false;
    std::uint16_t code = open_locked(at, row.flags, row.lock, &fd, &regular, row.reach);
    if (code == 0 && row.truncate) code = truncate_opened(fd, regular);
    if (code == 0) *out = fd;
    return code;
  });
}

std::u16string name_path(const std::string& assigned) { return arg_path(assigned); }

bool is_folder(const std::u16string& path) {
  std::string p;
  struct stat st;
  if (path.empty() || !native_path(path, &p)) return false;
  if (SYS(stat)(p.c_str(), &st) == 0) return S_ISDIR(st.st_mode);
  if (errno != ENAMETOOLONG) return false;
  int dir = AT_FDCWD;
  if (open_folder_by_parts(p, &dir) != 0) return false;
  if (dir != AT_FDCWD) SYS(close)(dir);
  return true;
}

std::uint16_t remove_path(const std::u16string& path) {
  return open_by_path(path, [](At at) -> std::uint16_t {
    if (SYS(unlinkat)(at.dir, at.name, 0) == 0 || errno == ENOENT) return 0;
    return failed(errno, OP_ANY);
  });
}

namespace {

// The absolute form of p with "." and ".." and repeated slashes taken out,
// name by name; links are not resolved.
std::string normal_form(const std::string& p) {
  std::string whole = p;
  if (p.empty() || p[0] != '/') {
    std::u16string cwd;
    if (get_cwd(&cwd)) whole = path_bytes(cwd) + "/" + p;
  }
  std::vector<std::string> names;
  for (std::size_t at = 0; at <= whole.size();) {
    std::size_t end = whole.find('/', at);
    if (end == std::string::npos) end = whole.size();
    const std::string name = whole.substr(at, end - at);
    if (name == "..") {
      if (!names.empty()) names.pop_back();
    } else if (!name.empty() && name != ".") {
      names.push_back(name);
    }
    at = end + 1;
  }
  std::string out;
  for (const std::string& name : names) out += "/" + name;
  return out.empty() ? "/" : out;
}

// The file that path names, whatever the path's length.
bool stat_path(const std::u16string& path, struct stat* st) {
  return open_by_path(path, [st](At at) -> std::uint16_t {
    return stat_at(at, st, 0) == 0 ? 0 : failed(errno, OP_ANY);
  }) == 0;
}

}  // namespace

bool same_file(const std::u16string& a, const std::u16string& b) {
  std::string pa, pb;
  if (!native_path(a, &pa) || !native_path(b, &pb)) return false;
  struct stat sa, sb;
  const bool has_a = stat_path(a, &sa);
  const bool has_b = stat_path(b, &sb);
  if (has_a && has_b) return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  if (has_a || has_b) return false;
  return normal_form(pa) == normal_form(pb);
}

namespace {

bool regular_open_file(Handle h, struct stat* st) {
  return SYS(fstat)(static_cast<int>(h), st) == 0 && S_ISREG(st->st_mode);
}

}  // namespace

bool same_file_as(Handle h, const std::u16string& path) {
  struct stat sh, sp;
  return regular_open_file(h, &sh) && stat_path(path, &sp) && sh.st_dev == sp.st_dev && sh.st_ino == sp.st_ino;
}

bool same_open_file(Handle a, Handle b) {
  struct stat sa, sb;
  return regular_open_file(a, &sa) && regular_open_file(b, &sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool ends_in_separator(const std::u16string& path) { return !path.empty() && path.back() == u'/'; }

std::u16string join_path(const std::u16string& folder, const std::u16string& name) {
  return ends_in_separator(folder) ? folder + name : folder + u"/" + name;
}

std::u16string arg_path(const std::string& bytes) { return path_of_bytes(bytes); }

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

// Files not yet written whole are removed, whatever ends the program.
// _exit: no static destructor and no stdio buffer can write anything after
// the exit sequence has written OUTPUT out. _exit also skips the sanitizer's
// leak check, so the sanitizer build runs it here.
void exit_process(std::uint32_t status) {
  abandon_all_whole();
#ifdef KIT_SANITIZE
  __lsan_do_leak_check();
#endif
  _exit(static_cast<int>(status & 0xFF));
}

}  // namespace plat

std::vector<std::u16string> rt::wide_arguments(int argc, char** argv) {
  std::vector<std::u16string> args;
  for (int k = 1; k < argc; k++) args.push_back(plat::arg_path(argv[k]));
  return args;
}
