// The system calls of the POSIX back end, and its one mapping of errno to
// I/O codes. Internal to the back end.
//
// Every system call goes through the table `g_syscalls`, so that a test can
// replace one by name (plat::set_syscall) and inject a failure. A replacement
// has the signature of the wrapper below with the same name; `open` takes
// (const char*, int, mode_t) and `poll` (struct pollfd*, nfds_t, int).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "runtime/platform.h"
#include "runtime/syscalls.h"
#include "runtime/utf8.h"

namespace plat {
namespace posix {

inline int real_open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
inline ssize_t real_read(int fd, void* buf, size_t n) { return ::read(fd, buf, n); }
inline ssize_t real_write(int fd, const void* buf, size_t n) { return ::write(fd, buf, n); }
inline int real_close(int fd) { return ::close(fd); }
inline int real_fstat(int fd, struct stat* st) { return ::fstat(fd, st); }
inline int real_stat(const char* path, struct stat* st) { return ::stat(path, st); }
inline int real_flock(int fd, int op) { return ::flock(fd, op); }
inline int real_ftruncate(int fd, off_t len) { return ::ftruncate(fd, len); }
inline int real_fcntl(int fd, int cmd, int arg) { return ::fcntl(fd, cmd, arg); }
inline int real_dup2(int from, int to) { return ::dup2(from, to); }
inline int real_poll(struct pollfd* fds, nfds_t n, int timeout) { return ::poll(fds, n, timeout); }
inline int real_clock_gettime(clockid_t id, struct timespec* ts) { return ::clock_gettime(id, ts); }
inline char* real_getcwd(char* buf, size_t n) { return ::getcwd(buf, n); }
inline int real_chdir(const char* path) { return ::chdir(path); }
inline int real_fchdir(int fd) { return ::fchdir(fd); }
inline int real_openat(int dirfd, const char* path, int flags, mode_t mode) { return ::openat(dirfd, path, flags, mode); }
inline int real_fstatat(int dirfd, const char* path, struct stat* st, int flags) { return ::fstatat(dirfd, path, st, flags); }
inline int real_fstatfs(int fd, struct statfs* st) { return ::fstatfs(fd, st); }
inline int real_renameat(int from_dir, const char* from, int to_dir, const char* to) {
  return ::renameat(from_dir, from, to_dir, to);
}
inline int real_unlinkat(int dirfd, const char* path, int flags) { return ::unlinkat(dirfd, path, flags); }
typedef void (*SignalHandler)(int);
inline SignalHandler real_signal(int sig, SignalHandler handler) { return ::signal(sig, handler); }
inline pid_t real_getpid() { return ::getpid(); }
inline int real_fsync(int fd) { return ::fsync(fd); }
inline int real_fchmod(int fd, mode_t mode) { return ::fchmod(fd, mode); }
inline ssize_t real_readlinkat(int dirfd, const char* path, char* buf, size_t n) {
  return ::readlinkat(dirfd, path, buf, n);
}
inline int real_sigaction(int sig, const struct sigaction* act, struct sigaction* old) {
  return ::sigaction(sig, act, old);
}
inline int real_sigprocmask(int how, const sigset_t* set, sigset_t* old) { return ::sigprocmask(how, set, old); }
inline int real_kill(pid_t pid, int sig) { return ::kill(pid, sig); }

// The list of calls: the table and its index are both made from it, so that
// they cannot disagree.
#define KIT_SYSCALLS(X)                                                                        \
  X(open) X(read) X(write) X(close) X(fstat) X(stat) X(flock) X(ftruncate) X(fcntl) X(dup2) \
  X(poll) X(clock_gettime) X(getcwd) X(chdir) X(fchdir) X(openat) X(fstatat) X(fstatfs) X(renameat)  \
  X(unlinkat) X(signal) X(getpid) X(fsync) X(fchmod) X(readlinkat) X(sigaction) X(sigprocmask) X(kill)

#define KIT_SYSCALL_INDEX(fn) CALL_##fn,
enum SyscallIndex { KIT_SYSCALLS(KIT_SYSCALL_INDEX) CALL_COUNT };
#undef KIT_SYSCALL_INDEX

extern Syscall g_syscalls[CALL_COUNT];

// The call now in use, with the real call's type.
#define SYS(fn) (*reinterpret_cast<decltype(&real_##fn)>(g_syscalls[CALL_##fn].current))

// A path's bytes from its wide form and back, exactly (runtime/utf8.h): a
// byte that is no part of valid UTF-8 travels as U+DC00 + byte, so that
// every name survives the round trip; any other lone surrogate becomes
// U+FFFD.
inline std::string path_bytes(const std::u16string& s) {
  return rt::utf16_to_utf8(s, rt::LoneSurrogate::BYTE_OR_REPLACEMENT);
}
inline std::u16string path_of_bytes(const std::string& s) { return rt::utf8_to_utf16_exact(s); }

enum Op { OP_ANY, OP_OPEN, OP_READ, OP_WRITE };

// The one mapping of errno to I/O codes. `name`: the file being opened, for
// ENOENT, which is "path not found" (3) when the folder part is missing.
std::uint16_t io_code(int err, Op op, const char* name = nullptr);

// A failure of this layer: its reason recorded for last_error_text(), its
// I/O code returned.
std::uint16_t failed(int err, Op op, const char* name = nullptr);
// A refusal of our own (no errno): "access denied" with `reason` as its text.
std::uint16_t refused(const char* reason);
// The errno of the last failure of this layer, 0 after a refusal of our own.
int last_errno();

// The folder `folder` (a path of any length, relative to the working folder
// or absolute) opened one name at a time, each relative to the one before,
// for *dir (AT_FDCWD for an empty path). On failure the reason is recorded
// and its I/O code returned: a missing name on the way is "path not found".
std::uint16_t open_folder_by_parts(const std::string& folder, int* dir);

// Opens name in the folder dir (AT_FDCWD: the working folder) without
// blocking, without taking a controlling terminal and closed on exec, with
// mode 0666 when it creates; the one EINTR loop of the opens (posix/platform.cc).
int open_retrying(int dir, const char* name, int flags);
// Takes `lock` (LOCK_SH or LOCK_EX) on fd without waiting. A file system
// without advisory locks (ENOLCK, EINVAL, EOPNOTSUPP) leaves it unlocked; any
// other failure closes fd and is the code, 5 when another process holds it.
std::uint16_t lock_or_close(int fd, int lock);

// Mode::WRITE_WHOLE of plat::open (posix/whole.cc).
std::uint16_t open_whole(const std::u16string& path, Handle* out, bool* whole);

}  // namespace posix
}  // namespace plat
