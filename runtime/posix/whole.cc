// The POSIX back end of the platform layer: files written whole or not at
// all (platform.h, Mode::WRITE_WHOLE). The new contents go to a file of their
// own in the target's folder, which takes the target's name by one rename
// once it is complete, on the disk and closed; until then the target is as
// it was. The unfinished files are removed at the end of the program and on
// SIGINT, SIGTERM and SIGHUP, after which the program dies of that signal.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "runtime/codes.h"
#include "runtime/platform.h"
#include "runtime/posix/calls.h"

namespace plat {

using namespace posix;

namespace {

// One file being written whole. The signal handler reads `live`, `dir` and
// `temp` only: set before `live` is, and left alone while it is.
struct Unfinished {
  volatile sig_atomic_t live;
  int fd;    // the new file, open for writing
  int dir;   // the folder of the target, where the new file lies
  int held;  // the earlier file, locked as a writer locks it, or -1
  char temp[NAME_MAX + 1];
  char target[NAME_MAX + 1];
};

enum { MOST_AT_ONCE = 8 };
Unfinished g_files[MOST_AT_ONCE];

const int CLEANED_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

#ifdef O_PATH
const int TARGET_FOLDER_FLAGS = O_PATH | O_DIRECTORY | O_CLOEXEC;
#else
const int TARGET_FOLDER_FLAGS = O_RDONLY | O_DIRECTORY | O_CLOEXEC;
#endif

void remove_unfinished_now() {
  for (Unfinished& u : g_files)
    if (u.live) {
      SYS(unlinkat)(u.dir, u.temp, 0);
      u.live = 0;
    }
}

// Removes the unfinished files, then dies of the same signal: the default
// action, with the signal no longer blocked inside its handler.
void on_signal(int sig) {
  const int saved = errno;
  remove_unfinished_now();
  struct sigaction dfl;
  memset(&dfl, 0, sizeof dfl);
  dfl.sa_handler = SIG_DFL;
  SYS(sigaction)(sig, &dfl, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  SYS(sigprocmask)(SIG_UNBLOCK, &set, nullptr);
  SYS(kill)(SYS(getpid)(), sig);
  errno = saved;
}

// Once, at the first whole file. A signal ignored at start (nohup, the
// background jobs of a shell without job control) stays ignored.
void catch_signals() {
  static bool caught = false;
  if (caught) return;
  caught = true;
  for (int sig : CLEANED_SIGNALS) {
    struct sigaction old;
    if (SYS(sigaction)(sig, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) continue;
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    for (int other : CLEANED_SIGNALS) sigaddset(&sa.sa_mask, other);
    SYS(sigaction)(sig, &sa, nullptr);
  }
}

// Blocks the signals above while the table changes under a live entry, so
// that a handler never meets an entry half made or half taken apart.
struct SignalsHeld {
  sigset_t old;
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int sig : CLEANED_SIGNALS) sigaddset(&set, sig);
    SYS(sigprocmask)(SIG_BLOCK, &set, &old);
  }
  ~SignalsHeld() { SYS(sigprocmask)(SIG_SETMASK, &old, nullptr); }
};

Unfinished* entry_of(Handle h) {
  for (Unfinished& u : g_files)
    if (u.live && u.fd == static_cast<int>(h)) return &u;
  return nullptr;
}

void close_quietly(int fd) {
  if (fd >= 0) SYS(close)(fd);
}

// The folder and last name of p: the folder opened (one name at a time, so
// any length), the name copied. A path ending in "/", ".", "..": a folder.
std::uint16_t split_target(const std::string& p, int* dir, std::string* leaf) {
  const std::size_t slash = p.rfind('/');
  *leaf = slash == std::string::npos ? p : p.substr(slash + 1);
  if (leaf->empty() || *leaf == "." || *leaf == "..") return refused("Is a directory");
  if (leaf->size() > NAME_MAX) return failed(ENAMETOOLONG, OP_OPEN);
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
  int d = AT_FDCWD;
  if (std::uint16_t code = open_folder_by_parts(folder, &d)) return code;
  if (d == AT_FDCWD) {
    d = SYS(openat)(AT_FDCWD, ".", TARGET_FOLDER_FLAGS, 0);
    if (d < 0) return failed(errno, OP_OPEN);
  }
  *dir = d;
  return 0;
}

// Follows symbolic links in place of the last name, as an open would, to
// the folder and name of the file they lead to (which need not exist: a
// dangling link leads to a name where the file is made). *st is that file,
// or st_mode 0 for none.
std::uint16_t find_target(std::string p, int* dir, std::string* leaf, struct stat* st) {
  for (int hops = 0;; hops++) {
    if (std::uint16_t code = split_target(p, dir, leaf)) return code;
    if (SYS(fstatat)(*dir, leaf->c_str(), st, AT_SYMLINK_NOFOLLOW) != 0) {
      const int e = errno;
      if (e == ENOENT) {
        st->st_mode = 0;
        return 0;
      }
      SYS(close)(*dir);
      return failed(e, OP_OPEN);
    }
    if (!S_ISLNK(st->st_mode)) return 0;
    char text[PATH_MAX];
    const ssize_t n = SYS(readlinkat)(*dir, leaf->c_str(), text, sizeof text);
    const int e = errno;
    SYS(close)(*dir);
    if (n < 0) return failed(e, OP_OPEN);
    if (hops >= 40 || n == static_cast<ssize_t>(sizeof text)) return failed(ELOOP, OP_OPEN);
    const std::string to(text, static_cast<std::size_t>(n));
    const std::size_t slash = p.rfind('/');
    p = to[0] == '/' || slash == std::string::npos ? to : p.substr(0, slash + 1) + to;
  }
}

// The new file: the target's name, a dot and six characters, cut so that
// it stays one name; created exclusively, never through a link (open
// without blocking, which a regular file ignores).
std::uint16_t create_beside(int dir, const std::string& leaf, std::string* name, int* out) {
  static const char LETTERS[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::uint32_t count = 0;
  const std::string prefix = leaf.substr(0, NAME_MAX - 7) + ".";
  for (int attempt = 0; attempt < 100; attempt++) {
    struct timespec ts = {0, 0};
    SYS(clock_gettime)(CLOCK_MONOTONIC, &ts);
    std::uint64_t x = static_cast<std::uint64_t>(ts.tv_nsec) ^ (static_cast<std::uint64_t>(ts.tv_sec) << 30) ^
                      (static_cast<std::uint64_t>(SYS(getpid)()) << 40) ^ (++count * 0x9E3779B97F4A7C15ull);
    std::string candidate = prefix;
    for (int k = 0; k < 6; k++, x /= 62) candidate.push_back(LETTERS[x % 62]);
    const int fd = open_retrying(dir, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (fd >= 0) {
      *name = candidate;
      *out = fd;
      return 0;
    }
    if (errno != EEXIST) return failed(errno, OP_OPEN);
  }
  return failed(EEXIST, OP_OPEN);
}

// The earlier file, opened for writing without truncating it: refused as
// WRITE would refuse it (no write permission, a file another program
// of the kit reads or writes: 5), and then held locked until the new file
// has replaced it.
std::uint16_t hold_earlier(int dir, const std::string& leaf, int* held) {
  const int fd = open_retrying(dir, leaf.c_str(), O_WRONLY | O_NOFOLLOW);
  if (fd < 0) return failed(errno, OP_OPEN);
  if (std::uint16_t code = lock_or_close(fd, LOCK_EX)) return code;
  *held = fd;
  return 0;
}

}  // namespace

std::uint16_t posix::open_whole(const std::u16string& path, Handle* out, bool* whole) {
  *whole = false;
  const std::string p = path_bytes(path);
  if (p.empty()) return failed(ENOENT, OP_OPEN);
  if (p.find('\0') != std::string::npos) return IO_PATH_NOT_FOUND;
  // The file that is already this program's standard output or error
  // (/dev/stdout after `> out.txt` or `>> log`) is written through that
  // stream, where the caller's own writes before and after go: a new file
  // in its place would leave the caller's descriptor on the removed one.
  // Any other name that the system leads to a pipe, a device or a socket
  // (/proc/self/fd/N, whose links name no file) is written as it is, as
  // WRITE writes it.
  struct stat st;
  if (SYS(stat)(p.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
    for (int fd = 1; fd <= 2; fd++) {
      struct stat held;
      if (S_ISREG(st.st_mode) && SYS(fstat)(fd, &held) == 0 && held.st_dev == st.st_dev &&
          held.st_ino == st.st_ino) {
        const int copy = SYS(fcntl)(fd, F_DUPFD_CLOEXEC, 3);
        if (copy < 0) return failed(errno, OP_OPEN);
        *out = copy;
        return 0;
      }
    }
    if (!S_ISREG(st.st_mode)) return plat::open(path, Mode::WRITE, out);
  }
  int dir = -1;
  std::string leaf;
  if (std::uint16_t code = find_target(p, &dir, &leaf, &st)) return code;
  if (S_ISDIR(st.st_mode)) {
    SYS(close)(dir);
    return refused("Is a directory");
  }
  if (st.st_mode != 0 && !S_ISREG(st.st_mode)) {
    // A device, a FIFO, a socket: written as it is, as WRITE writes it.
    SYS(close)(dir);
    return plat::open(path, Mode::WRITE, out);
  }
  Unfinished* slot = nullptr;
  for (Unfinished& u : g_files)
    if (!u.live) slot = &u;
  if (slot == nullptr) {
    SYS(close)(dir);
    return failed(EMFILE, OP_OPEN);
  }
  int held = -1;
  if (st.st_mode != 0)
    if (std::uint16_t code = hold_earlier(dir, leaf, &held)) {
      SYS(close)(dir);
      return code;
    }
  catch_signals();
  std::string temp;
  int fd = -1;
  std::uint16_t code;
  {
    SignalsHeld hold;
    code = create_beside(dir, leaf, &temp, &fd);
    if (code == 0) {
      slot->fd = fd;
      slot->dir = dir;
      slot->held = held;
      memcpy(slot->temp, temp.c_str(), temp.size() + 1);
      memcpy(slot->target, leaf.c_str(), leaf.size() + 1);
      slot->live = 1;
    }
  }
  if (code != 0) {
    close_quietly(held);
    SYS(close)(dir);
    return code;
  }
  // The mode of the file it replaces (a file system without modes keeps its
  // own); a new name gets what any new file gets.
  if (st.st_mode != 0) SYS(fchmod)(fd, st.st_mode & 07777);
  *out = fd;
  *whole = true;
  return 0;
}

// On the disk and closed, each step checked (a file system may report a
// full disk only there: 101, as for any write-out), then renamed over the
// target (a refused rename: its own code).
std::uint16_t finish_whole(Handle h) {
  Unfinished* u = entry_of(h);
  if (u == nullptr) return failed(EBADF, OP_ANY);
  int r;
  do {
    r = SYS(fsync)(u->fd);
  } while (r != 0 && errno == EINTR);
  int e = errno;
  // EINVAL: a file that takes no fsync (a special file system); its data
  // went with the writes.
  if (r != 0 && e == EINVAL) r = 0;
  if (SYS(close)(u->fd) != 0 && errno != EINTR && r == 0) {
    r = -1;
    e = errno;
  }
  std::uint16_t code = 0;
  if (r != 0) {
    failed(e, OP_WRITE);
    code = IO_DISK_FULL;
  } else if (SYS(renameat)(u->dir, u->temp, u->dir, u->target) != 0) {
    code = failed(errno, OP_OPEN);
  }
  SignalsHeld hold;
  if (code != 0) SYS(unlinkat)(u->dir, u->temp, 0);
  u->live = 0;
  close_quietly(u->held);
  SYS(close)(u->dir);
  return code;
}

void abandon_whole(Handle h) {
  Unfinished* u = entry_of(h);
  if (u == nullptr) return;
  SignalsHeld hold;
  SYS(close)(u->fd);
  SYS(unlinkat)(u->dir, u->temp, 0);
  u->live = 0;
  close_quietly(u->held);
  SYS(close)(u->dir);
}

void abandon_all_whole() {
  for (Unfinished& u : g_files)
    if (u.live) abandon_whole(u.fd);
}

}  // namespace plat
