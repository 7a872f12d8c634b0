// Checked text files: every byte the programs read or write passes here.
//
// An operation never stops the program. A failure records an I/O code as the
// pending code and returns; while a code is pending, later operations do
// nothing (ASSIGN, READEND and WRITEEND excepted), and a failure inside one
// of those keeps the code already pending. IOCHECK, called after every
// operation, clears the pending code and raises it as a run-time error.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/platform.h"

enum class FileState : std::uint8_t { UNASSIGNED, CLOSED, INPUT_OPEN, OUTPUT_OPEN };

enum { TEXTFILE_BUFSIZE = 256, TEXTFILE_NAMESIZE = 255 };

struct TextFile {
  FileState state = FileState::UNASSIGNED;
  std::uint8_t name_len = 0;
  char name[TEXTFILE_NAMESIZE + 1] = {};  // zero-terminated, at most 255 bytes
  plat::Handle handle = plat::INVALID_HANDLE;
  std::uint32_t pos = 0;  // input: next unread byte; output: bytes waiting
  std::uint32_t end = 0;  // input: valid bytes in buf
  std::uint8_t linebreak[2] = {13, 10};
  std::uint8_t linebreak_len = 2;
  bool flush_each_statement = false;  // only on the process's standard handles
  std::uint8_t buf[TEXTFILE_BUFSIZE] = {};
};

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
// and any characters (platform.h, open_read_path): the path is never cut.
void RESETPATH(TextFile& f, const std::u16string& path);
void REWRITEPATH(TextFile& f, const std::u16string& path);

std::int32_t READINT(TextFile& f);
std::int64_t READINT64(TextFile& f);
// A line too long for memory raises run-time error 203 through the error hook.
std::string READSTR(TextFile& f);
void SKIPLINE(TextFile& f);
void READEND(TextFile& f);
// Skips blanks (bytes 0..32); true when the input then ends (end of file or
// byte 26), or when f cannot be read (the code is then pending).
bool SEEKEOF(TextFile& f);
// Right after RESET: passes over a UTF-8 byte-order mark (EF BB BF) at the
// very start of f, which some editors write and which can never begin a
// number. Anything else, a partial mark included, is left to be read. Reads
// ahead as the first READINT would; a failed read leaves its code pending.
void SKIPBOM(TextFile& f);

namespace rt {
// The pending I/O code, 0 for none. Only the run-time library sets it; the
// writes below read it to take their short path.
extern std::uint16_t pending_io_code;
// The general path of WRITEINT.
void write_int_general(TextFile& f, std::int32_t v, std::int32_t width);
// Whether n bytes can be appended at once: no code pending, f open for
// output and room in its buffer (a full buffer is written out first).
inline bool fits(const TextFile& f, std::uint32_t n) {
  return pending_io_code == 0 && f.state == FileState::OUTPUT_OPEN && f.pos + n <= TEXTFILE_BUFSIZE;
}
}  // namespace rt

// WRITEINT of a single digit stores straight into the buffer when there is
// room, at the caller; everything else takes the general path. (WRITECHAR
// and ENDLINE have the same short path inside the library.)
void WRITESTR(TextFile& f, const std::string& s, std::int32_t width = 0);
inline void WRITEINT(TextFile& f, std::int32_t v, std::int32_t width = 0) {
  if (static_cast<std::uint32_t>(v) <= 9 && width <= 1 && rt::fits(f, 1))
    f.buf[f.pos++] = static_cast<std::uint8_t>('0' + v);
  else
    rt::write_int_general(f, v, width);
}
void WRITEINT64(TextFile& f, std::int64_t v, std::int32_t width = 0);
void WRITECHAR(TextFile& f, char c, std::int32_t width = 0);
void ENDLINE(TextFile& f);
void WRITEEND(TextFile& f);

// If a code is pending: clear it and raise a run-time error with that code at
// the location just after the IOCHECK call. Must not be inlined: the location
// is this call's return address.
void IOCHECK();
// The pending code (0 if none), cleared.
std::uint16_t IORESULT();

namespace rt {

// Setting up INPUT and OUTPUT on the standard handles; called by rt::start().
void textfile_init();

// Run-time settings that ASSIGN and every read consult. Nothing in the
// programs changes them; tests may.
extern int default_linebreak_style;  // 0 LF, 1 CR LF (the start value), 2 CR
extern bool ctrl_z_is_eof;           // starts on

// The pending code, without clearing it (for tests and reports).
std::uint16_t pending_code();
// Set the pending code directly; used by the run-time library itself.
void set_pending_code(std::uint16_t code);

// Write out whatever f's buffer holds (used by the exit sequence for OUTPUT).
void flush_output(TextFile& f);

// One line, ended like every written line, on the standard-error handle,
// written at once and without checks: the pending code stays as it was and
// a failed write changes nothing.
void write_error_line(const std::string& line);

}  // namespace rt
