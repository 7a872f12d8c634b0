// Checked text files: buffering, tokens, number syntax and formatting.
// Nothing here calls the operating system directly; everything goes through
// runtime/platform.h.
#include "runtime/textfile.h"

#include <cstring>
#include <new>

#include "runtime/rterror.h"

// Plain globals: the programs run one thread, and under mingw every access
// to a thread-local variable is a call.
TextFile INPUT;
TextFile OUTPUT;

namespace rt {
std::uint16_t pending_io_code = 0;
int default_linebreak_style = 1;
bool ctrl_z_is_eof = true;
}  // namespace rt

namespace {


enum : std::uint16_t {
  IO_DISK_FULL = 101,
  IO_NOT_ASSIGNED = 102,
  IO_NOT_OPEN = 103,
  IO_NOT_INPUT = 104,
  IO_NOT_OUTPUT = 105,
  IO_INVALID_INPUT = 106,
};

const std::uint8_t CTRL_Z = 26;

const std::size_t TOKEN_MAX = 255;

// The first failure of a statement is the one reported: a later failure
// while a code is pending does not replace it.
void fail(std::uint16_t code) {
  if (rt::pending_io_code == 0) rt::pending_io_code = code;
}

void set_linebreak(TextFile& f) {
  switch (rt::default_linebreak_style) {
    case 0:
      f.linebreak[0] = 10;
      f.linebreak_len = 1;
      break;
    case 2:
      f.linebreak[0] = 13;
      f.linebreak_len = 1;
      break;
    default:
      f.linebreak[0] = 13;
      f.linebreak[1] = 10;
      f.linebreak_len = 2;
      break;
  }
}

// ---- output ----------------------------------------------------------------

// One platform write of everything buffered; the buffer is empty afterwards,
// whether the write succeeded or not. Returns false after a failure (101).
bool write_out(TextFile& f) {
  if (f.pos == 0) return true;
  std::uint32_t n = f.pos;
  std::uint32_t put = 0;
  std::uint16_t err = plat::write(f.handle, f.buf, n, &put);
  f.pos = 0;
  if (err != 0 || (put < n && !plat::short_write_is_complete(f.handle))) {
    fail(IO_DISK_FULL);
    return false;
  }
  return true;
}

// Appends bytes; a full buffer is written out only when another byte comes.
// Stops at the first failed write-out: the rest of the text is dropped.
bool put_bytes(TextFile& f, const char* p, std::size_t n) {
  if (f.pos + n <= TEXTFILE_BUFSIZE) {  // the common case: it fits
    std::uint8_t* dst = f.buf + f.pos;
    for (std::size_t i = 0; i < n; i++) dst[i] = static_cast<std::uint8_t>(p[i]);
    f.pos += static_cast<std::uint32_t>(n);
    return true;
  }
  while (n > 0) {
    if (f.pos == TEXTFILE_BUFSIZE && !write_out(f)) return false;
    std::size_t room = TEXTFILE_BUFSIZE - f.pos;
    std::size_t k = n < room ? n : room;
    std::memcpy(f.buf + f.pos, p, k);
    f.pos += static_cast<std::uint32_t>(k);
    p += k;
    n -= k;
  }
  return true;
}

bool put_blanks(TextFile& f, std::uint32_t count) {
  static const char blanks[32] = {' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                  ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '};
  while (count > 0) {
    std::uint32_t k = count < sizeof blanks ? count : sizeof blanks;
    if (!put_bytes(f, blanks, k)) return false;
    count -= k;
  }
  return true;
}

bool can_write(TextFile& f) {
  if (rt::pending_io_code != 0) return false;
  if (f.state == FileState::OUTPUT_OPEN) return true;
  fail(f.state == FileState::INPUT_OPEN ? IO_NOT_OUTPUT : IO_NOT_OPEN);
  return false;
}

void write_text(TextFile& f, const char* p, std::size_t n, std::int32_t width) {
  if (!can_write(f)) return;
  if (width > 0 && static_cast<std::uint64_t>(width) > n) {
    if (!put_blanks(f, static_cast<std::uint32_t>(width - static_cast<std::int64_t>(n)))) return;
  }
  put_bytes(f, p, n);
}

// Decimal text of a value given as sign and magnitude, built from the end.
std::size_t format_decimal(bool negative, std::uint64_t magnitude, char* out_end) {
  char* p = out_end;
  do {
    *--p = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (negative) *--p = '-';
  return static_cast<std::size_t>(out_end - p);
}

void write_signed(TextFile& f, std::int64_t v, std::int32_t width) {
  char text[24];
  // The magnitude is taken in unsigned arithmetic so that the most negative
  // value is written in full.
  std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  std::size_t n = format_decimal(v < 0, magnitude, text + sizeof text);
  write_text(f, text + sizeof text - n, n, width);
}

// ---- input -----------------------------------------------------------------

enum Next { NEXT_BYTE, NEXT_EOF, NEXT_CTRL_Z };

// One platform read of up to a buffer's worth. A failure leaves its code
// pending and delivers nothing, so the reader sees end of file.
__attribute__((noinline)) void refill(TextFile& f) {
  std::uint32_t got = 0;
  std::uint16_t err = plat::read(f.handle, f.buf, TEXTFILE_BUFSIZE, &got);
  if (err != 0) {
    fail(err);
    got = 0;
  }
  if (got > TEXTFILE_BUFSIZE) got = TEXTFILE_BUFSIZE;
  f.pos = 0;
  f.end = got;
}

// What comes next, without consuming it. An exhausted buffer is refilled
// first; NEXT_EOF means that refill delivered nothing. Each call on an
// exhausted buffer is one platform read, so a reader asks once per decision
// (a terminal delivers its end of file only once).
inline Next peek(TextFile& f, std::uint8_t* b) {
  if (f.pos >= f.end) refill(f);
  if (f.pos >= f.end) return NEXT_EOF;
  *b = f.buf[f.pos];
  if (*b == CTRL_Z && rt::ctrl_z_is_eof) return NEXT_CTRL_Z;
  return NEXT_BYTE;
}

bool can_read(TextFile& f) {
  if (rt::pending_io_code != 0) return false;
  if (f.state == FileState::INPUT_OPEN) return true;
  fail(f.state == FileState::OUTPUT_OPEN ? IO_NOT_INPUT : IO_NOT_OPEN);
  return false;
}

struct Skip {
  bool eof_at_once;  // end of file before any byte
  Next next;         // what follows the blanks
};

bool is_blank(std::uint8_t b) { return b <= 32 && !(b == CTRL_Z && rt::ctrl_z_is_eof); }

// The blank skip after its first byte: passes over blanks, refilling as
// needed, and tells what follows them.
Skip skip_rest(TextFile& f) {
  std::uint8_t b = 0;
  for (;;) {
    std::uint32_t pos = f.pos;
    while (pos < f.end && is_blank(f.buf[pos])) pos++;
    f.pos = pos;
    Next n = peek(f, &b);  // a platform read only when the buffer is exhausted
    if (n != NEXT_BYTE || !is_blank(b)) return Skip{false, n};
  }
}

inline Skip skip_blanks(TextFile& f) {
  std::uint32_t pos = f.pos;
  const std::uint32_t end = f.end;
  if (pos >= end) {
    std::uint8_t b = 0;
    Next n = peek(f, &b);
    if (n != NEXT_BYTE) return Skip{true, n};
    return skip_rest(f);
  }
  // The common case, written out: the blanks end within the buffer.
  const std::uint8_t* buf = f.buf;
  const bool z = rt::ctrl_z_is_eof;
  if (buf[pos] == CTRL_Z && z) return Skip{true, NEXT_CTRL_Z};
  while (pos < end && buf[pos] <= 32 && !(buf[pos] == CTRL_Z && z)) pos++;
  f.pos = pos;
  if (pos == end) return skip_rest(f);
  return Skip{false, buf[pos] == CTRL_Z && z ? NEXT_CTRL_Z : NEXT_BYTE};
}

// Continues a token of `len` bytes already in `tok` up to 255 bytes; the
// byte that ends it stays. Byte 26 is below 33, so it ends a token whether
// it counts as end of file or not.
std::size_t take_token(TextFile& f, std::uint8_t* tok, std::size_t len) {
  for (;;) {
    // Locals, so that the stores into tok need not reload the position.
    std::uint32_t pos = f.pos;
    const std::uint32_t end = f.end;
    const std::uint8_t* buf = f.buf;
    while (len < TOKEN_MAX && pos < end && buf[pos] > 32) tok[len++] = buf[pos++];
    f.pos = pos;
    std::uint8_t b = 0;
    if (len == TOKEN_MAX || peek(f, &b) != NEXT_BYTE || b <= 32) return len;
  }
}

// Digit values of '0'..'9', 'A'..'F' and 'a'..'f'; 99 for every other byte.
struct DigitTable {
  std::uint8_t value[256];
  DigitTable() {
    for (int c = 0; c < 256; c++) value[c] = 99;
    for (int c = '0'; c <= '9'; c++) value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; c++) value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; c++) value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  }
};
const DigitTable DIGITS;

struct Limits {
  std::uint64_t decimal_positive;
  std::uint64_t decimal_negative;
  std::uint64_t other_bases;
};

const Limits LIMITS_32 = {2147483647u, 2147483648u, 4294967295u};
const Limits LIMITS_64 = {9223372036854775807u, 9223372036854775808u, 18446744073709551615u};

struct Scan {
  const std::uint8_t* end;  // where the token ended
  bool ok;
  std::uint64_t value;  // modulo 2^64; the caller narrows it to its width
};

// The one number scanner of both widths. The token runs from p to the first
// byte below 33 or to `limit`, whichever comes first; it is read as: sign,
// base prefix, leading zeros (never the last character), at least one digit
// of the base, the magnitude within the limit of the width. Anything else
// makes it malformed; the whole token is passed over either way.
// (Inlined into its callers: a Scan returned through memory costs a stall
// on every number.)
__attribute__((always_inline)) inline Scan scan_number(const std::uint8_t* p, const std::uint8_t* limit, const Limits& lim) {
  bool negative = p < limit && *p == '-';
  if (p < limit && (*p == '+' || *p == '-')) p++;
  unsigned base = 10;
  if (p < limit) {
    std::uint8_t c = *p;
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      p++;
    } else if (c == '0' && p + 1 < limit && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    } else if (c == '%') {
      base = 2;
      p++;
    } else if (c == '&') {
      base = 8;
      p++;
    }
  }
  while (p + 1 < limit && *p == '0' && p[1] > 32) p++;
  bool ok = p < limit && *p > 32;
  std::uint64_t max = base != 10 ? lim.other_bases : negative ? lim.decimal_negative : lim.decimal_positive;
  // Up to `safe` digits cannot pass 2^64 - 1: they are summed unchecked and
  // compared with the limit once; base 10 is written out so that its
  // multiplication is by a constant.
  std::size_t safe = base == 10 ? 19 : base == 16 ? 16 : base == 8 ? 21 : 64;
  const std::uint8_t* safe_end = static_cast<std::size_t>(limit - p) > safe ? p + safe : limit;
  std::uint64_t m = 0;
  unsigned d = 0;
  if (base == 10) {
    while (p < safe_end && (d = static_cast<unsigned>(*p) - '0') <= 9) {
      m = m * 10 + d;
      p++;
    }
  } else {
    while (p < safe_end && (d = DIGITS.value[*p]) < base) {
      m = m * base + d;
      p++;
    }
  }
  if (m > max) ok = false;
  // A longer run checks every step: m * base + d stays within the limit
  // unless m is past max / base, or equal to it with d past max % base.
  if (ok && p == safe_end && p < limit && DIGITS.value[*p] < base) {
    std::uint64_t cutoff = max / base;
    unsigned cutlim = static_cast<unsigned>(max % base);
    while (ok && p < limit && (d = DIGITS.value[*p]) < base) {
      if (m > cutoff || (m == cutoff && d > cutlim)) ok = false;
      m = m * base + d;
      p++;
    }
  }
  if (p < limit && *p > 32) {
    ok = false;
    while (p < limit && *p > 32) p++;
  }
  return Scan{p, ok, negative ? 0 - m : m};
}

// ---- the fast path of the number scanner ------------------------------------
//
// A plain decimal token: an optional sign, a first digit 1..9 (or a lone 0),
// at most 19 digits, ended by a blank that lies inside the buffer. Such a
// token needs no refill, no prefix and no leading-zero handling, and its
// magnitude cannot pass 2^64 - 1, so one compare with the limit decides it.
// Anything else (base prefixes, leading zeros, longer runs, other bytes, a
// token that reaches the end of the buffer) is left to scan_number.

// The value of the k (0..8) digits whose values are the low k bytes of v,
// first digit lowest: eight digits at a time, without a loop.
inline std::uint64_t digits_value(std::uint64_t v, unsigned k) {
  const unsigned shift = 4 * (8 - k);
  v = (v << shift) << shift;  // the digits to the top, zeros (leading zeros) below; k = 0 gives 0
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// The number of leading bytes of v (less '0' in each byte) that are digits,
// 0..8: the first byte that is not a digit gets its high bit set, a byte
// below '0' by its borrow, one above '9' by the carry of adding 0x76.
// Borrows and carries only move towards later bytes.
inline unsigned digit_count(std::uint64_t v) {
  const std::uint64_t not_digit = (v | (v + 0x7676767676767676ull)) & 0x8080808080808080ull;
  return not_digit == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(not_digit)) >> 3;
}

const std::uint64_t POWERS_OF_10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
const std::uint64_t DIGIT_ZEROS = 0x3030303030303030ull;

// Digits from p, at most 19, when they end before `end` (a refill might
// continue them otherwise): their value and where they end. Sixteen bytes
// are looked at in one go while they lie inside the buffer (`buf_end`), so
// that runs of up to 15 digits take no branch on their length; bytes past
// `end` may be looked at but decide nothing.
__attribute__((always_inline)) inline bool decimal_run(const std::uint8_t* p, const std::uint8_t* end,
                                                       const std::uint8_t* buf_end, std::uint64_t* value,
                                                       const std::uint8_t** stop) {
  std::uint64_t m = 0;
  unsigned n = 0;
  if (buf_end - p >= 16) {
    std::uint64_t w1, w2;
    std::memcpy(&w1, p, 8);
    std::memcpy(&w2, p + 8, 8);
    const std::uint64_t v1 = w1 - DIGIT_ZEROS, v2 = w2 - DIGIT_ZEROS;
    const unsigned n1 = digit_count(v1);
    const unsigned n2 = n1 == 8 ? digit_count(v2) : 0;
    n = n1 + n2;
    if (n < 16) {
      m = digits_value(v1, n1) * POWERS_OF_10[n2] + digits_value(v2, n2);
    } else {  // 16 or more digits: the rest one by one, up to 19 in all
      m = digits_value(v1, 8) * POWERS_OF_10[8] + digits_value(v2, 8);
      while (n < 20 && p + n < buf_end && static_cast<unsigned>(p[n]) - '0' <= 9) m = m * 10 + (p[n++] - '0');
      if (n > 19) return false;
    }
  } else {
    while (n < 20 && p + n < buf_end && static_cast<unsigned>(p[n]) - '0' <= 9) m = m * 10 + (p[n++] - '0');
    if (n > 19) return false;
  }
  if (p + n >= end) return false;
  *value = m;
  *stop = p + n;
  return true;
}

// Scans a plain decimal token at p, before `end` (Scan::end is nullptr when
// it is not one).
__attribute__((always_inline)) inline Scan scan_plain(const std::uint8_t* p, const std::uint8_t* end,
                                                     const std::uint8_t* buf_end, const Limits& lim) {
  Scan s{nullptr, false, 0};
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (p >= end) return s;
  std::uint64_t m = 0;
  const std::uint8_t* q = nullptr;
  const unsigned first = static_cast<unsigned>(*p) - '0';
  if (p + 1 < end && p[1] <= 32 && first <= 9) {  // one digit, the commonest short token
    m = first;
    q = p + 1;
  } else if (first - 1 > 8 || !decimal_run(p, end, buf_end, &m, &q)) {
    return s;
  }
  if (*q > 32) return s;
  s.end = q;
  s.ok = m <= (negative ? lim.decimal_negative : lim.decimal_positive);
  s.value = negative ? 0 - m : m;
  return s;
}

// The whole read when it needs nothing but the buffer: blanks (no byte 26)
// and then a plain decimal token, all before the end of the buffer. False
// when the read must take the full path, with nothing consumed.
__attribute__((always_inline)) inline bool read_plain(TextFile& f, const Limits& lim, Scan* scan) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN) return false;
  const std::uint8_t* p = f.buf + f.pos;
  const std::uint8_t* end = f.buf + f.end;
  while (p < end && *p <= 32 && *p != CTRL_Z) p++;
  if (p >= end || *p <= 32) return false;
  *scan = scan_plain(p, end, f.buf + TEXTFILE_BUFSIZE, lim);
  if (scan->end == nullptr) return false;
  f.pos = static_cast<std::uint32_t>(scan->end - f.buf);
  return true;
}

// A token that reaches the end of the buffer: collected across refills in a
// fixed area, then scanned.
__attribute__((noinline)) Scan scan_split_token(TextFile& f, const Limits& lim) {
  std::uint8_t area[TOKEN_MAX];
  std::size_t len = f.end - f.pos;
  std::memcpy(area, f.buf + f.pos, len);
  f.pos = f.end;
  len = take_token(f, area, len);
  return scan_number(area, area + len, lim);
}

// The full path of READINT and READINT64, where read_plain declines. Returns false when the read
// ends without a token (a code may then be pending); otherwise scans the
// token and passes over it. `eof_is_empty_token`: READINT64's rule, where
// end of file at once and blanks followed by a byte 26 give an empty token
// instead of 0. A token that lies whole in the buffer is scanned where it
// is; one that a refill may continue is first collected in a fixed area.
__attribute__((noinline)) bool read_number(TextFile& f, bool eof_is_empty_token, const Limits& lim, Scan* scan) {
  scan->ok = false;
  scan->value = 0;
  if (!can_read(f)) return false;
  Skip s = skip_blanks(f);
  if (rt::pending_io_code != 0) return false;  // a refill failed: the read ends as at end of file
  if (s.eof_at_once || s.next == NEXT_CTRL_Z) return eof_is_empty_token;
  if (s.next == NEXT_EOF) return false;
  const std::uint8_t* start = f.buf + f.pos;
  const std::uint8_t* end = f.buf + f.end;
  const std::uint8_t* limit = end - start > static_cast<std::ptrdiff_t>(TOKEN_MAX) ? start + TOKEN_MAX : end;
  *scan = scan_number(start, limit, lim);
  if (scan->end < end || scan->end - start == static_cast<std::ptrdiff_t>(TOKEN_MAX)) {
    f.pos = static_cast<std::uint32_t>(scan->end - f.buf);
    return true;
  }
  *scan = scan_split_token(f, lim);
  return true;
}

}  // namespace

// ---- opening and closing ---------------------------------------------------

namespace {

// Write out (for output) and release the handle unless it is a standard one.
// The file is closed even when the write-out fails.
void close_open_file(TextFile& f) {
  if (f.state == FileState::OUTPUT_OPEN) write_out(f);
  if (!plat::is_std_handle(f.handle)) plat::close(f.handle);
  f.handle = plat::INVALID_HANDLE;
  f.state = FileState::CLOSED;
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
}

bool is_open(const TextFile& f) {
  return f.state == FileState::INPUT_OPEN || f.state == FileState::OUTPUT_OPEN;
}

// `path`, when given, names the file in place of f's name.
void open_file(TextFile& f, bool for_output, const std::u16string* path = nullptr) {
  if (rt::pending_io_code != 0) return;
  if (f.state == FileState::UNASSIGNED) {
    fail(IO_NOT_ASSIGNED);
    return;
  }
  if (is_open(f)) {
    close_open_file(f);
    // A failed write-out of the old contents is reported; the new open is
    // not attempted while that code is pending.
    if (rt::pending_io_code != 0) return;
  }
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
  plat::Handle h = plat::INVALID_HANDLE;
  if (path != nullptr) {
    std::uint16_t err = for_output ? plat::open_write_path(*path, &h) : plat::open_read_path(*path, &h);
    if (err != 0) {
      fail(err);
      f.state = FileState::CLOSED;
      f.handle = plat::INVALID_HANDLE;
      return;
    }
  } else if (f.name_len == 0) {
    h = plat::std_handle(for_output ? plat::STD_OUT : plat::STD_IN);
  } else {
    std::uint16_t err = for_output ? plat::open_write(f.name, &h) : plat::open_read(f.name, &h);
    if (err != 0) {
      fail(err);
      f.state = FileState::CLOSED;
      f.handle = plat::INVALID_HANDLE;
      return;
    }
  }
  f.handle = h;
  f.state = for_output ? FileState::OUTPUT_OPEN : FileState::INPUT_OPEN;
  f.flush_each_statement = for_output && plat::is_std_handle(h);
}

}  // namespace

// An open TextFile is closed first as by CLOSE (its output written out, its
// handle released); ASSIGN sets no code of its own, but a failed write-out
// of that output leaves 101 like CLOSE does. A name longer than 255 bytes is
// cut to its first 255.
void ASSIGN(TextFile& f, const std::string& name) {
  if (is_open(f)) close_open_file(f);
  std::size_t n = name.size() < std::size_t{TEXTFILE_NAMESIZE} ? name.size() : std::size_t{TEXTFILE_NAMESIZE};
  std::memcpy(f.name, name.data(), n);
  f.name[n] = '\0';
  f.name_len = static_cast<std::uint8_t>(n);
  f.state = FileState::CLOSED;
  f.handle = plat::INVALID_HANDLE;
  f.pos = 0;
  f.end = 0;
  f.flush_each_statement = false;
  set_linebreak(f);
}

void RESET(TextFile& f) { open_file(f, false); }

void REWRITE(TextFile& f) { open_file(f, true); }

void RESETPATH(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, false, &path);
}

void REWRITEPATH(TextFile& f, const std::u16string& path) {
  ASSIGN(f, "");
  open_file(f, true, &path);
}

void CLOSE(TextFile& f) {
  if (rt::pending_io_code != 0) return;
  if (!is_open(f)) {
    fail(IO_NOT_OPEN);
    return;
  }
  close_open_file(f);
}

// ---- reading ---------------------------------------------------------------

namespace {

// The value of a scanned token, or 0 with 106 for a malformed one.
std::uint64_t token_value(const Scan& scan) {
  if (scan.ok) return scan.value;
  fail(IO_INVALID_INPUT);
  return 0;
}

// The full paths, out of line, so that the short one needs little frame.
__attribute__((noinline)) std::int32_t readint_general(TextFile& f) {
  Scan scan;
  if (!read_number(f, false, LIMITS_32, &scan)) return 0;
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(token_value(scan)));
}

__attribute__((noinline)) std::int64_t readint64_general(TextFile& f) {
  Scan scan;
  if (!read_number(f, true, LIMITS_64, &scan)) return 0;
  return static_cast<std::int64_t>(token_value(scan));
}

}  // namespace

std::int32_t READINT(TextFile& f) {
  Scan scan;
  if (read_plain(f, LIMITS_32, &scan)) return static_cast<std::int32_t>(static_cast<std::uint32_t>(token_value(scan)));
  return readint_general(f);
}

std::int64_t READINT64(TextFile& f) {
  Scan scan;
  if (read_plain(f, LIMITS_64, &scan)) return static_cast<std::int64_t>(token_value(scan));
  return readint64_general(f);
}

// The result grows geometrically (std::string's own growth), so that a long
// line costs linear time. A line too long for memory is run-time error 203
// (heap overflow), raised through the error hook at the caller's location;
// no std::bad_alloc leaves READSTR. The part of the line read so far is lost.
__attribute__((noinline)) std::string READSTR(TextFile& f) {
  void* location = __builtin_return_address(0);
  void* frame = __builtin_frame_address(0);
  std::string s;
  if (!can_read(f)) return s;
  bool out_of_memory = false;
  try {
    std::uint8_t b = 0;
    while (peek(f, &b) == NEXT_BYTE && b != 10 && b != 13) {
      // Take the whole run up to the next line break or byte 26 in one piece.
      std::uint32_t start = f.pos;
      std::uint32_t stop = start;
      while (stop < f.end && f.buf[stop] != 10 && f.buf[stop] != 13 &&
             !(f.buf[stop] == CTRL_Z && rt::ctrl_z_is_eof))
        stop++;
      s.append(reinterpret_cast<const char*>(f.buf + start), stop - start);
      f.pos = stop;
    }
  } catch (const std::bad_alloc&) {
    out_of_memory = true;
  }
  if (out_of_memory) {
    std::string().swap(s);
    rt::raise_from_check(RTE_HEAP_OVERFLOW, location, frame);
  }
  return s;
}

void SKIPLINE(TextFile& f) {
  if (!can_read(f)) return;
  std::uint8_t b = 0;
  if (peek(f, &b) != NEXT_BYTE) return;
  for (;;) {
    f.pos++;  // take b
    if (b == 10) return;
    std::uint8_t next = 0;
    if (peek(f, &next) != NEXT_BYTE) return;
    if (b == 13) {
      if (next == 10) f.pos++;
      return;
    }
    b = next;
  }
}

void READEND(TextFile&) {}

bool SEEKEOF(TextFile& f) {
  if (!can_read(f)) return true;
  return skip_blanks(f).next != NEXT_BYTE;
}

// Reads the first bytes as READINT would, one more platform read while they
// are a proper start of the mark, so a mark split over short reads is seen.
void SKIPBOM(TextFile& f) {
  static const std::uint8_t MARK[3] = {0xEF, 0xBB, 0xBF};
  if (!can_read(f) || f.pos != 0 || f.end != 0) return;
  refill(f);
  while (f.end > 0 && f.end < 3 && std::memcmp(f.buf, MARK, f.end) == 0) {
    std::uint32_t got = 0;
    std::uint16_t err = plat::read(f.handle, f.buf + f.end, TEXTFILE_BUFSIZE - f.end, &got);
    if (err != 0) {
      fail(err);
      return;
    }
    if (got == 0) return;
    f.end += got < TEXTFILE_BUFSIZE - f.end ? got : TEXTFILE_BUFSIZE - f.end;
  }
  if (f.end >= 3 && std::memcmp(f.buf, MARK, 3) == 0) f.pos = 3;
}

// ---- writing ---------------------------------------------------------------

void WRITESTR(TextFile& f, const std::string& s, std::int32_t width) { write_text(f, s.data(), s.size(), width); }

namespace rt {

void write_int_general(TextFile& f, std::int32_t v, std::int32_t width) { write_signed(f, v, width); }

}  // namespace rt

namespace {

// The general paths of WRITECHAR and ENDLINE, out of line, so that their
// short paths need no stack frame.
__attribute__((noinline)) void write_char_general(TextFile& f, char c, std::int32_t width) {
  write_text(f, &c, 1, width);
}

__attribute__((noinline)) void endline_general(TextFile& f) {
  if (!can_write(f)) return;
  if (!put_bytes(f, reinterpret_cast<const char*>(f.linebreak), f.linebreak_len)) return;
  if (f.flush_each_statement) write_out(f);
}

}  // namespace

// A single byte without a field, and a line break on a file without
// per-statement flush, go straight into the buffer when there is room.
void WRITECHAR(TextFile& f, char c, std::int32_t width) {
  if (width <= 1 && rt::fits(f, 1)) {
    f.buf[f.pos++] = static_cast<std::uint8_t>(c);
    return;
  }
  write_char_general(f, c, width);
}

void ENDLINE(TextFile& f) {
  if (!f.flush_each_statement && rt::fits(f, f.linebreak_len)) {
    f.buf[f.pos] = f.linebreak[0];
    if (f.linebreak_len == 2) f.buf[f.pos + 1] = f.linebreak[1];
    f.pos += f.linebreak_len;
    return;
  }
  endline_general(f);
}

void WRITEINT64(TextFile& f, std::int64_t v, std::int32_t width) { write_signed(f, v, width); }

void WRITEEND(TextFile& f) {
  if (f.state == FileState::OUTPUT_OPEN && f.flush_each_statement) write_out(f);
}

// ---- the pending code ------------------------------------------------------

__attribute__((noinline)) void IOCHECK() {
  std::uint16_t code = rt::pending_io_code;
  if (code == 0) return;
  rt::pending_io_code = 0;
  rt::raise_from_check(code, __builtin_return_address(0), __builtin_frame_address(0));
}

std::uint16_t IORESULT() {
  std::uint16_t code = rt::pending_io_code;
  rt::pending_io_code = 0;
  return code;
}

namespace rt {

void textfile_init() {
  ASSIGN(INPUT, "");
  INPUT.handle = plat::std_handle(plat::STD_IN);
  INPUT.state = FileState::INPUT_OPEN;
  ASSIGN(OUTPUT, "");
  OUTPUT.handle = plat::std_handle(plat::STD_OUT);
  OUTPUT.state = FileState::OUTPUT_OPEN;
  OUTPUT.flush_each_statement = true;
}

std::uint16_t pending_code() { return rt::pending_io_code; }

void set_pending_code(std::uint16_t code) { rt::pending_io_code = code; }

void flush_output(TextFile& f) {
  if (f.state == FileState::OUTPUT_OPEN) write_out(f);
}

// A TextFile of its own on the standard-error handle, so that OUTPUT's
// buffer is not touched; the pending code is put back as it was.
void write_error_line(const std::string& line) {
  const std::uint16_t pending = pending_io_code;
  pending_io_code = 0;
  TextFile err;
  ASSIGN(err, "");
  err.handle = plat::std_handle(plat::STD_ERR);
  err.state = FileState::OUTPUT_OPEN;
  err.flush_each_statement = true;
  WRITESTR(err, line);
  ENDLINE(err);
  pending_io_code = pending;
}

}  // namespace rt
