// Writing text files: strings, numbers, characters, line breaks.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/textfile.h"

namespace rt {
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

namespace rt {

// A text whose lines end with "\n", each written as one write statement to f
// and ended with f's line break (a last part without "\n" is closed by
// WRITEEND). A failure leaves its code pending for the caller's IOCHECK.
void write_text_lines(TextFile& f, const char* text);

// One line, ended by the platform's line end (use_platform_line_end), on
// the standard-error handle, written at once and without checks: the pending code stays as it was and
// a failed write changes nothing.
void write_error_line(const std::string& line);

// A value from the command line as a message quotes it: control bytes and
// DEL made visible ("\r", "\n", "\t", otherwise "\x" and two hexadecimal
// digits), every other byte as it is.
std::string visible(const std::string& s);

// The free room of f's buffer, for a loop that writes whole lines in a row
// beside the general writes: the caller stores bytes at at[0..room) and ends
// with end_write_run; the bytes at at[0..used) are then written exactly as
// the WRITECHARs, WRITEINTs and ENDLINEs that give them, none of which would
// have written the buffer out (f writes out only when full, and not at each
// statement while the run is open). brk is f's line break (CR LF, or LF and
// a byte that is no part of it), brk_len its length.
struct WriteRun {
  std::uint8_t* at;
  std::uint32_t room;
  std::uint8_t brk[2];
  std::uint8_t brk_len;
};
// False (and an empty run) with a code pending, f not open for output, or f
// flushing at each statement (a standard handle: write_in_blocks turns that
// off). It never writes out and sets no code.
inline bool open_write_run(TextFile& f, WriteRun* w) {
  if (pending_code() != 0 || f.state != FileState::OUTPUT_OPEN || f.flush_each_statement) {
    *w = WriteRun{nullptr, 0, {0, 0}, 0};
    return false;
  }
  *w = WriteRun{f.buf + f.pos, TEXTFILE_BUFSIZE - f.pos, {f.linebreak[0], f.linebreak[1]}, f.linebreak_len};
  return true;
}
// Takes the first `used` bytes of the run last opened on f (used <= room).
inline void end_write_run(TextFile& f, std::uint32_t used) { f.pos += used; }

// A line of one letter at at[*o], *o then just past its line break: the bytes
// of WRITECHAR(c) and ENDLINE. Three bytes must be free at at[*o] (both
// bytes of brk are stored; after an LF the second lies past the line, where
// the next line goes or that is never written).
inline void put_letter_line(WriteRun& w, std::uint32_t* o, char c) {
  std::uint8_t* p = w.at + *o;
  p[0] = static_cast<std::uint8_t>(c);
  p[1] = w.brk[0];
  p[2] = w.brk[1];
  *o += 1u + w.brk_len;
}

// A line of four digits d[0..3] (each 0..9) at at[*o], *o then just past its
// line break: "d d d d " and the break at `last` = 8, or "d d d d" and the
// break at `last` = 7 (the break then takes the last blank's place); the
// bytes of WRITEINT and WRITECHAR(' ') for each digit (the last blank only
// for 8) and ENDLINE. last + 2 bytes must be free at at[*o] (see
// put_letter_line).
inline void put_digit_line(WriteRun& w, std::uint32_t* o, const std::uint32_t d[4], std::uint32_t last) {
  std::uint8_t* p = w.at + *o;
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  // "d d d d " as one word: the digits on '0' and blank bytes.
  const std::uint64_t word = 0x2030203020302030u + d[0] + (static_cast<std::uint64_t>(d[1]) << 16) +
                             (static_cast<std::uint64_t>(d[2]) << 32) + (static_cast<std::uint64_t>(d[3]) << 48);
  std::memcpy(p, &word, 8);
#else
  for (int k = 0; k < 4; k++) {
    p[2 * k] = static_cast<std::uint8_t>('0' + d[k]);
    p[2 * k + 1] = ' ';
  }
#endif
  p[last] = w.brk[0];
  p[last + 1] = w.brk[1];
  *o += last + w.brk_len;
}

// A file on a standard handle (REWRITE of the name "") written in whole
// blocks, as a disk file is, not at the end of every write statement: for a
// program whose standard output holds only its file.
void write_in_blocks(TextFile& f);

// Writing in large blocks, for the kit's own tools (the files of the written
// rules keep their 256-byte writes): the bytes go to a staging area, written
// out BLOCK_SIZE bytes at a time, each block with one platform write once a
// byte comes after it, and what is left at finish(). They are the bytes that
// WRITEINT, WRITEINT64, WRITECHAR and ENDLINE would give on f (its line
// break), and the bytes already waiting in f's buffer go first. A failed write leaves 101 pending, as a write-out of
// f does, and the rest is dropped; the caller then closes f as ever (a file
// written whole takes its name at CLOSE only when all went well). Nothing
// staged is written without finish().
class BlockWriter {
 public:
  enum : std::uint32_t { BLOCK_SIZE = 65536, MAX_PIECE = 64 };
  // f must be open for output (otherwise the code of a write to it is left
  // pending and every write does nothing).
  explicit BlockWriter(TextFile& f);
  ~BlockWriter();
  BlockWriter(const BlockWriter&) = delete;
  BlockWriter& operator=(const BlockWriter&) = delete;

  // Room for MAX_PIECE bytes at the place returned, a full block written out
  // first; nullptr once a write failed or f could not be written (a code
  // pending). The caller stores its bytes there and hands them over with
  // take(). (The staging area has MAX_PIECE bytes beyond the block, so a
  // piece may run past the block's end: the bytes there start the next.)
  std::uint8_t* room() { return used_ < limit_ ? buf_ + used_ : make_room(); }
  void take(std::uint32_t n) { used_ += n; }

  // f's line break at p (both of brk's bytes are stored: two bytes of room);
  // returns its length.
  std::uint32_t put_break_at(std::uint8_t* p) const {
    p[0] = brk_[0];
    p[1] = brk_[1];
    return brk_len_;
  }
  void put_uint(std::uint32_t v) {
    if (std::uint8_t* p = room()) take(put_decimal(p, v));
  }
  void put_int64(std::int64_t v);
  void put_char(char c) {
    if (std::uint8_t* p = room()) {
      *p = static_cast<std::uint8_t>(c);
      take(1);
    }
  }
  void put_break() {
    if (std::uint8_t* p = room()) take(put_break_at(p));
  }
  // Writes out what is staged; false when a code is pending afterwards.
  bool finish();

  // The decimal digits of v at p (at most 10), their count returned; pairs
  // of digits from a table, without a general-purpose printer.
  static std::uint32_t put_decimal(std::uint8_t* p, std::uint32_t v) {
    const std::uint32_t len = v < 10         ? 1
                              : v < 100      ? 2
                              : v < 1000     ? 3
                              : v < 10000    ? 4
                              : v < 100000   ? 5
                              : v < 1000000  ? 6
                              : v < 10000000 ? 7
                              : v < 100000000 ? 8
                              : v < 1000000000 ? 9
                                               : 10;
    std::uint8_t* at = p + len;
    while (v >= 100) {
      const std::uint32_t pair = v % 100;
      v /= 100;
      at -= 2;
      std::memcpy(at, DIGIT_PAIRS + 2 * pair, 2);
    }
    if (v >= 10)
      std::memcpy(at - 2, DIGIT_PAIRS + 2 * v, 2);
    else
      at[-1] = static_cast<std::uint8_t>('0' + v);
    return len;
  }

 private:
  static const char DIGIT_PAIRS[201];  // "00" "01" ... "99"
  std::uint8_t* make_room();
  bool write_block();

  TextFile& f_;
  std::uint8_t* buf_;
  std::uint32_t used_ = 0;
  std::uint32_t limit_;  // BLOCK_SIZE, or 0 once a write failed or f could not be written
  std::uint8_t brk_[2];
  std::uint8_t brk_len_;
};

}  // namespace rt
