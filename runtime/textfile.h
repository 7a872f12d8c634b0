// Checked text files: every byte the programs read or write passes here.
//
// An operation never stops the program. A failure records an I/O code as the
// pending code and returns; while a code is pending, later operations do
// nothing (ASSIGN, READEND and WRITEEND excepted), and a failure inside one
// of those keeps the code already pending. IOCHECK, called after every
// operation, clears the pending code and raises it as a run-time error.
//
// The pending code itself lives in runtime/iocode.h, for the text layer's
// own use; everything above it sees IOCHECK, IORESULT and rt::pending_code.
#pragma once

#include <cstdint>
#include <limits>
#include <string>

#include "runtime/iocode.h"
#include "runtime/platform.h"

enum class FileState : std::uint8_t { UNASSIGNED, CLOSED, INPUT_OPEN, OUTPUT_OPEN };

enum { TEXTFILE_BUFSIZE = 256, TEXTFILE_NAMESIZE = 255 };

struct TextFile {
  FileState state = FileState::UNASSIGNED;
  std::uint8_t name_len = 0;  // fits TEXTFILE_NAMESIZE: checked below
  char name[TEXTFILE_NAMESIZE + 1] = {};  // zero-terminated, at most 255 bytes
  plat::Handle handle = plat::INVALID_HANDLE;
  std::uint32_t pos = 0;  // input: next unread byte; output: bytes waiting
  std::uint32_t end = 0;  // input: valid bytes in buf
  std::uint8_t linebreak[2] = {13, 10};
  std::uint8_t linebreak_len = 2;
  bool flush_each_statement = false;  // only on the process's standard handles
  bool whole = false;  // written whole or not at all (rewrite_whole): CLOSE puts it in place
  std::uint8_t buf[TEXTFILE_BUFSIZE] = {};
};

static_assert(TEXTFILE_NAMESIZE <= std::numeric_limits<decltype(TextFile::name_len)>::max(),
              "TextFile::name_len must hold every name length up to TEXTFILE_NAMESIZE");

// Standard input and output, open from start to end, never closed.
extern TextFile INPUT;
extern TextFile OUTPUT;

// An f that is open is first closed as by CLOSE (a failed write-out leaves
// 101). A name longer than 255 bytes is cut to its first 255.
void ASSIGN(TextFile& f, const std::string& name);
void RESET(TextFile& f);
void REWRITE(TextFile& f);
void CLOSE(TextFile& f);
// ASSIGN and RESET / REWRITE in one, for a file named by a path of any length
// and any characters (platform.h, plat::open): the path is never cut.
void reset_path(TextFile& f, const std::u16string& path);
void rewrite_path(TextFile& f, const std::u16string& path);
// ASSIGN, then f open for writing on a handle that the caller opened for
// writing (platform.h: Mode::RESULT, Mode::RESULT_NEW); CLOSE releases it.
void rewrite_handle(TextFile& f, plat::Handle h);
// RESET and reset_path for a file that must be the folder's own (a
// participant's answer): a symbolic link in place of its name, or a file of
// a pseudo file system, fails with 5 (platform.h, Mode::READ_OWN).
void reset_nofollow(TextFile& f);
void reset_path_nofollow(TextFile& f, const std::u16string& path);
// REWRITE and rewrite_path for a file that is written whole or not at all
// (platform.h, Mode::WRITE_WHOLE): a regular file, or a name that names none,
// gets its bytes in a new file of its own in the same folder, which takes
// the name at CLOSE, once written out, on the disk and closed. Until then
// the earlier file stays as it was; a failed CLOSE (101, or the code of a
// refused rename), a stop, the end of the program before CLOSE, and on POSIX
// SIGINT, SIGTERM and SIGHUP remove the new file and leave the earlier one
// untouched. A device or a FIFO is written as REWRITE writes it.
void rewrite_whole(TextFile& f);
void rewrite_path_whole(TextFile& f, const std::u16string& path);

// If a code is pending: clear it and raise a run-time error with that code at
// the location just after the check. The test is made inline; only a pending
// code calls out (rt::raise_pending_io), and the location is the return
// address of that call, so it resolves to the line of the IOCHECK. A macro
// rather than an inline function, so that the debug information gives the
// call's instructions the line of the IOCHECK itself, not a line in here. The
// empty asm after the call keeps it from becoming a jump at the end of a
// routine, which would make the location that of the routine's own caller.
#define IOCHECK()                                    \
  do {                                               \
    if (__builtin_expect(rt::pending_io_code != 0, 0)) { \
      rt::raise_pending_io();                        \
      __asm__ volatile("");                          \
    }                                                \
  } while (0)

// The pending code (0 if none), cleared.
std::uint16_t IORESULT();

namespace rt {

// Setting up INPUT and OUTPUT on the standard handles, and OUTPUT as what the
// exit sequence writes out; called by rt::start().
void textfile_init();

// Run-time settings that ASSIGN and every read consult. Nothing in the
// programs changes them; tests may.
extern int default_linebreak_style;  // 0 LF, 1 CR LF (the start value), 2 CR
extern bool ctrl_z_is_eof;           // starts on

// The pending code (0 if none), without clearing it: the one query besides
// IORESULT and IOCHECK. Inline, so that a fast path may ask it at no cost.
inline std::uint16_t pending_code() { return pending_io_code; }

// Gives f the line end of the text that no written rule fixes (usage and
// help texts, diagnostics, the argument forms' results): LF on POSIX, CR LF
// on Windows, as the host's own tools write text. Files and streams the
// written rules describe keep the CR LF that ASSIGN gives them.
void use_platform_line_end(TextFile& f);
// Gives f the line end LF on every platform: for the files of the kit's own
// options that ask for it (ticketgen --lf, casegen --lf, game --lf) and for
// the jury's answers, so that a package holds the same bytes wherever it is
// built.
void use_lf_line_end(TextFile& f);

// Write out whatever f's buffer holds (used by the exit sequence for OUTPUT).
void flush_output(TextFile& f);

}  // namespace rt
