// Reading text files: numbers, lines, the end of the input.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/number_scan.h"
#include "runtime/textfile.h"

namespace rt {
namespace detail {
// READINT and READINT64 past their inline path: every read that path
// declines (a code pending, f not open for input, a token that is not of
// the commonest shape or that the window does not hold whole), read with
// nothing taken yet, as the exact scanner says. Out of line, so that the
// inline path stays short.
std::int32_t readint_rest(TextFile& f);
std::int64_t readint64_rest(TextFile& f);

// The inline path: f open for input, no code pending, and blanks and then a
// plain decimal token of up to ten digits with a blank after it, all within
// the sixteen bytes at the position and what the buffer holds
// (rt::scan::window_decimal). True with the value (modulo 2^64) and f past
// the token; false with nothing taken.
inline bool read_window(TextFile& f, const rt::scan::Limits& lim, std::uint64_t* value) {
  const std::uint32_t pos = f.pos;
  std::uint32_t stop;
  if (__builtin_expect(rt::pending_code() != 0 || f.state != FileState::INPUT_OPEN || pos > TEXTFILE_BUFSIZE - 16 ||
                           !rt::scan::window_decimal(f.buf + pos, 0, f.end - pos, lim, value, &stop),
                       0))
    return false;
  f.pos = pos + stop;
  return true;
}
}  // namespace detail
}  // namespace rt

// The commonest read of a number is made in the caller, without a call; the
// rest goes out of line. Either way the results, codes, positions and
// platform calls are the same.
inline std::int32_t READINT(TextFile& f) {
  std::uint64_t value;
  if (rt::detail::read_window(f, rt::scan::LIMITS_32, &value))
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  return rt::detail::readint_rest(f);
}
inline std::int64_t READINT64(TextFile& f) {
  std::uint64_t value;
  if (rt::detail::read_window(f, rt::scan::LIMITS_64, &value)) return static_cast<std::int64_t>(value);
  return rt::detail::readint64_rest(f);
}
// Bulk reading, for a program that reads many numbers in a row: reads, into
// out[0..], up to n of the numbers that n READINTs (each with its READEND)
// would read next, for as long as each is a plain decimal that lies whole in
// f's buffer: blanks before it (bytes 0..32 but 26), an optional sign, no
// leading zero, a blank after it within what the buffer holds, and a value
// within the 32-bit range. It stops in front of the first number that is
// anything else, or that the buffer does not hold whole, and leaves it for
// READINT, which reads it as the exact scanner says. It makes no platform
// call and sets no code (with a code pending, or f not open for input, it
// reads nothing), so a READINT loop that lets it go first makes the same
// platform calls at the same points, with the same results. Returns how many
// it read.
std::int32_t read_ints(TextFile& f, std::int32_t* out, std::int32_t n);
// A line too long for memory raises run-time error 203 through the error hook.
std::string READSTR(TextFile& f);
void SKIPLINE(TextFile& f);
void READEND(TextFile& f);
// Skips blanks (bytes 0..32); true when the input then ends (end of file or
// byte 26), or when f cannot be read (the code is then pending).
bool seek_eof(TextFile& f);
// Right after RESET: passes over a UTF-8 byte-order mark (EF BB BF) at the
// very start of f, which some editors write and which can never begin a
// number. Anything else, a partial mark included, is left to be read. Reads
// ahead as the first READINT would; a failed read leaves its code pending.
void skip_bom(TextFile& f);

namespace rt {

// The unread bytes of f's buffer, for a loop that reads whole lines in a row
// beside the general reads: at[0..size) are the bytes that the next reads
// would look at before any refill. The caller takes a prefix and ends with
// end_read_run; the bytes it takes must be exactly what the general reads
// (READINT, SKIPLINE, ...) would take for the values it uses, without
// looking past at[size), where a general read would refill.
struct ReadRun {
  const std::uint8_t* at;
  std::uint32_t size;
};
// False (and an empty run) with a code pending or f not open for input. It
// never refills and sets no code.
inline bool open_read_run(TextFile& f, ReadRun* r) {
  if (pending_code() != 0 || f.state != FileState::INPUT_OPEN) {
    r->at = nullptr;
    r->size = 0;
    return false;
  }
  r->at = f.buf + f.pos;
  r->size = f.end - f.pos;
  return true;
}
// Takes the first `used` bytes of the run last opened on f (used <= size).
inline void end_read_run(TextFile& f, std::uint32_t used) { f.pos += used; }

// A line of the shape that casegen and most hand-made cases write, four
// single digits each followed by a blank, the last blank optional before
// the line break, "d d d d " CR LF, "d d d d" CR LF or "d d d d" LF, tested
// eight bytes at a time: the line's length (10, 9 or 8), or 0 for any other
// bytes; *digits then holds the four digits' values in bytes 0, 2, 4 and 6.
// Ten bytes must be readable at `at`: four READINTs and a SKIPLINE would
// take exactly the line and look at no byte past these ten (SKIPLINE looks
// at the byte after each one it takes except an LF). On a machine that is
// not little-endian it is always 0, and the general reads do the work.
inline std::uint32_t digit_line_length(const std::uint8_t* at, std::uint64_t* digits) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t w;
  std::memcpy(&w, at, 8);
  // Bytes 0, 2, 4, 6 become the digits' values, bytes 1, 3, 5 zero when they
  // are blanks; byte 7 ends the last count.
  const std::uint64_t t = w ^ 0x0030203020302030u;
  const std::uint64_t d = t & 0x00FF00FF00FF00FFu;
  // A byte below 10: bit 7 clear in it and in it plus 0x76.
  if ((t & 0x0000FF00FF00FF00u) != 0 || ((d | (d + 0x0076007600760076u)) & 0x0080008000800080u) != 0) return 0;
  *digits = d;
  const std::uint8_t last = static_cast<std::uint8_t>(w >> 56);
  if (last == ' ') return at[8] == 13 && at[9] == 10 ? 10 : 0;
  if (last == 13) return at[8] == 10 ? 9 : 0;
  return last == 10 ? 8 : 0;
#else
  (void)at;
  (void)digits;
  return 0;
#endif
}

// One whole line of digit_line_length's shape from f's buffer, when ten
// bytes of it are buffered: its four digits in v and its length, f then
// just past its line break, as four READINTs and a SKIPLINE would leave it.
// Otherwise 0 and nothing taken (no refill, no code set; with a code pending
// or f not open for input, 0).
std::uint32_t read_digit_line(TextFile& f, std::int32_t v[4]);

}  // namespace rt
