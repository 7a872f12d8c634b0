// The narrow interface between the run-time library and the operating system.
// Everything above this header is portable; one back end per platform
// (runtime/posix/, runtime/win32/) implements it, each in the same files:
// calls.h/calls.cc (its system-call table and error mapping), platform.cc
// (files, reads and writes, the clock, the end of the process), folders.cc
// (the working folder and full paths), whole.cc (files written whole or not
// at all), faults.cc (processor faults and the
// call chain for stop reports, behind runtime/faults.h) and entry.cc (the
// entry of a program, behind runtime/args.h).
// Every function that can fail returns an I/O code already mapped from the
// platform's own error number (0 = success), so the mapping lives in one
// function per back end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

// An open file or stream: a descriptor on POSIX, a HANDLE on Win32.
typedef std::intptr_t Handle;
extern const Handle INVALID_HANDLE;

enum StdStream { STD_IN = 0, STD_OUT = 1, STD_ERR = 2 };

// Once, before anything else: take the three standard handles and prepare
// the process (on POSIX: ignore SIGPIPE, fill closed descriptors 0..2).
void init();

// The standard handles taken by init().
Handle std_handle(StdStream which);
bool is_std_handle(Handle h);

// How open reaches a file.
// READ: an existing regular file for reading (anything else, a folder
//   included, fails with 5), shared with other readers.
// READ_OWN: READ for a file that must be the folder's own (a participant's
//   answer): a symbolic link in place of its name, dangling or not, is
//   refused with 5 and the reason "A symbolic link" (Windows: any
//   name-surrogate reparse point, a junction too), and so is a file of a
//   pseudo file system such as /proc or /sys ("On a pseudo file system
//   (proc)"). Links among the folders on the way are followed as usual.
// WRITE: created or truncated for writing, held alone; the hold is taken
//   before truncation, so that a file that another opener holds in a way
//   that conflicts fails with 5 and is left untouched. A folder is never
//   opened for writing.
// WRITE_WHOLE: a regular file written whole or not at all. When path names
//   a regular file or no file at all, *whole is set and the bytes go to a
//   new file in the same folder (the target's name, a dot and six
//   characters; created exclusively, with the earlier file's mode, else the
//   mode any new file gets), which takes the target's place only at
//   finish_whole. A symbolic link in place of the name is followed, as an
//   open would follow it: the file it leads to is replaced, in its own
//   folder, and the link stays. The earlier file must be writable (else 5,
//   as for WRITE) and is held, locked as a writer locks it, until it is
//   replaced. A device, a FIFO or a socket is opened as WRITE opens it
//   (*whole false), and so is every file when `whole` is not given.
// RESULT: a file that holds a result for a grading system (a report, a
//   feedback file): WRITE, but on Windows only a disk file is kept (a device,
//   by a legacy name such as NUL, AUX or COM1 or otherwise, fails with 5 and
//   is never opened). POSIX keeps writing a device or a FIFO with a reader.
// RESULT_NEW: a result file that must not exist yet, created never through a
//   link: a name that exists in any form (a symbolic link, dangling or not,
//   a reparse point) fails with 5 ("Already exists" on POSIX). Held alone as
//   WRITE holds it; only a disk file, as RESULT.
enum class Mode : std::uint8_t { READ, READ_OWN, WRITE, WRITE_WHOLE, RESULT, RESULT_NEW };

// Opens path (of any length and any characters, relative to the working
// folder or absolute; the name is never cut) in `mode`. Opening never waits:
// a file that another opener holds in a way that conflicts fails with 5. A
// path holding a zero character names no file (code 3). *whole (when given)
// is set only by WRITE_WHOLE, and false otherwise.
std::uint16_t open(const std::u16string& path, Mode mode, Handle* out, bool* whole = nullptr);
// The path that a name given to ASSIGN names: on POSIX its bytes, as
// arg_path takes them; on Windows the name in the system's ANSI code page.
std::u16string name_path(const std::string& assigned);
// Completes a file of WRITE_WHOLE: written to the disk and closed (a
// failure there is 101), then renamed over the target. On any failure the
// new file is removed and the target is untouched. h is released either way.
std::uint16_t finish_whole(Handle h);
// Closes and removes a file of WRITE_WHOLE; the target is untouched.
void abandon_whole(Handle h);
// Every file of WRITE_WHOLE not yet finished is abandoned: at the end
// of the process (exit_process does it), and on SIGINT, SIGTERM and SIGHUP
// (POSIX; unless ignored at start), after which the process dies of that
// signal. SIGKILL leaves the new file behind; the target is untouched.
void abandon_all_whole();
// True when path names an existing folder.
bool is_folder(const std::u16string& path);

// Removes the name path; a link is removed, never its target. 0 also when
// there was nothing to remove.
std::uint16_t remove_path(const std::u16string& path);
// True when a and b name the same file: the same device and inode (Windows:
// volume serial number and file index); when neither exists, the same full
// path after normalisation. A path to a file that exists and one to none
// never name the same file.
bool same_file(const std::u16string& a, const std::u16string& b);
// True when the file open as h is a regular file (a disk file on Windows)
// and path names it, links followed; same_open_file: when a and b are the
// same regular file.
bool same_file_as(Handle h, const std::u16string& path);
bool same_open_file(Handle a, Handle b);
// True when path ends in a folder separator ("/"; on Windows also "\\").
bool ends_in_separator(const std::u16string& path);
// folder and name joined by the separator that folder already uses (none
// when it ends in one): "\\?\Z:\fb" gives "\\?\Z:\fb\name", which the
// system takes as it is.
std::u16string join_path(const std::u16string& folder, const std::u16string& name);
// The wide path that a byte string names (a command-line argument on POSIX,
// a folder line): on POSIX its bytes decoded from UTF-8, a byte that is no
// part of valid UTF-8 kept as the lone surrogate U+DC00 + byte, which
// open turns back into that byte, so that the same bytes name the same
// file in every form; on Windows, whose names are UTF-16 (its arguments
// arrive so), the folder lines' UTF-8 decoding, a malformed sequence giving
// "?" (runtime/utf8.h).
std::u16string arg_path(const std::string& bytes);

// One read of up to n bytes; *got = 0 is end of file (a broken pipe too).
std::uint16_t read(Handle h, void* buf, std::uint32_t n, std::uint32_t* got);

// One write of n bytes; *put receives the count the platform accepted.
// A nonzero result means the write failed.
std::uint16_t write(Handle h, const void* buf, std::uint32_t n, std::uint32_t* put);

// After a short write: true when h is an interactive console whose output
// code page makes a short count mean "complete".
bool short_write_is_complete(Handle h);

// Release a handle; failures are ignored.
void close(Handle h);

// Milliseconds since the system started, 32 bits.
std::uint32_t tick_ms();

// The working folder, as a wide path. get_cwd has no length limit.
bool get_cwd(std::u16string* out);
// Make path the working folder, whatever its length; false when it cannot be
// entered (an empty path is never entered).
bool set_cwd(const std::u16string& path);

// The working folder, held so that return_to() enters it again whatever its
// length (on POSIX also after it has been removed). Release it when done.
struct HeldFolder {
  Handle handle = INVALID_HANDLE;  // POSIX: a descriptor of the folder
  std::u16string path;             // Win32: its full path
};
bool hold_cwd(HeldFolder* out);
bool return_to(const HeldFolder& f);
void release(HeldFolder* f);

// True when path does not depend on the working folder.
bool is_absolute(const std::u16string& path);
// The full path, in UTF-8, that `name` names from the working folder; for
// messages only.
std::string full_path(const std::u16string& name);
// The system's text for the reason of the last failure of this layer.
std::string last_error_text();
// True when the last failure of this layer was a write to a pipe (or
// socket) that its reader had closed.
bool last_failure_was_closed_pipe();

// End the process with the given status. Never returns.
[[noreturn]] void exit_process(std::uint32_t status);

// Fault injection for tests, after SQLite's xSetSystemCall: replace the
// system call of the given name (nullptr restores the real one). Returns
// false for an unknown name. get_syscall returns the call now in use.
// A replacement has the real call's signature. POSIX names: open (taking
// const char*, int, mode_t), read, write, close, fstat, stat, flock,
// ftruncate, fcntl (int, int, int), dup2, poll, clock_gettime, getcwd, chdir,
// fchdir, openat (int, const char*, int, mode_t), fstatat, fstatfs, renameat,
// unlinkat, signal (int, void (*)(int)), getpid, fsync, fchmod, readlinkat,
// sigaction, sigprocmask, kill. Win32 names: those of the
// list in win32/calls.h, with the kernel32 signatures.
typedef void (*SyscallPtr)();
bool set_syscall(const char* name, SyscallPtr fn);
SyscallPtr get_syscall(const char* name);
// Every call back to the real one.
void reset_syscalls();

}  // namespace plat
