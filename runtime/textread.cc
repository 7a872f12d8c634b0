// Checked text files: reading tokens, numbers and lines, refilling the
// buffer through the platform layer.
#include <cstring>
#include <new>

#include "runtime/number_scan.h"
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "runtime/textfile_internal.h"
#include "runtime/textread.h"

using namespace rt::detail;
using namespace rt::scan;

static_assert(TEXTFILE_BUFSIZE >= 16, "the bulk reader's sixteen-byte loads near the buffer's end read its last 16 bytes");

// One platform read of up to a buffer's worth. A failure leaves its code
// pending and delivers nothing, so the reader sees end of file.
__attribute__((noinline)) void rt::detail::refill(TextFile& f) {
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

namespace {

enum Next { NEXT_BYTE, NEXT_EOF, NEXT_CTRL_Z };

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

bool can_read(TextFile& f) { return usable(f, FileState::INPUT_OPEN, IO_NOT_INPUT); }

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

// The whole read when it needs nothing but the buffer: blanks (no byte 26)
// and then a plain decimal token, all before the end of the buffer. False
// when the read must take the full path, with nothing consumed.
__attribute__((always_inline)) inline bool read_plain(TextFile& f, const Limits& lim, Scan* scan) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN) return false;
  const std::uint8_t* p = f.buf + f.pos;
  const std::uint8_t* end = f.buf + f.end;
  while (p < end && *p <= 32 && *p != CTRL_Z) p++;
  if (p >= end || *p <= 32) return false;
  if (!scan_short(p, end, f.buf + TEXTFILE_BUFSIZE, lim, scan)) {
    *scan = scan_plain(p, end, f.buf + TEXTFILE_BUFSIZE, lim);
    if (scan->end == nullptr) return false;
  }
  f.pos = static_cast<std::uint32_t>(scan->end - f.buf);
  return true;
}

// A token that reaches the end of the buffer: collected across refills in a
// fixed area, then scanned.
// A plain token of up to fifteen digits is read from there in one go, with
// a blank put after it (the area has room for the word's look-ahead); the
// value, not the place, is what the caller takes.
__attribute__((noinline)) Scan scan_split_token(TextFile& f, const Limits& lim) {
  std::uint8_t area[TOKEN_MAX + 16];
  std::size_t len = f.end - f.pos;
  std::memcpy(area, f.buf + f.pos, len);
  f.pos = f.end;
  len = take_token(f, area, len);
  area[len] = ' ';
  Scan scan;
  if (scan_short(area, area + len + 1, area + sizeof area, lim, &scan)) return scan;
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
  // Where the token ends decides first, so that one that a refill may
  // continue is scanned once, whole.
  const std::uint8_t* stop = start;
  while (stop < limit && *stop > 32) stop++;
  if (stop == end && stop - start < static_cast<std::ptrdiff_t>(TOKEN_MAX)) {
    *scan = scan_split_token(f, lim);
    return true;
  }
  *scan = scan_number(start, limit, lim);
  f.pos = static_cast<std::uint32_t>(scan->end - f.buf);
  return true;
}

}  // namespace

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

namespace {

// Two reads before read_plain's, in a long run of numbers: a token that
// lies whole in the buffer's last 16 bytes (about one a buffer) is read
// from the window of those bytes; the token that the end of a full buffer
// cuts (once a buffer) goes straight to the split scan, as read_number
// would send it after the same blank skip (the blanks end within the
// buffer, so that skip makes no platform call; read_plain never takes a
// token that reaches the end). False, with nothing taken, for any other
// read.
__attribute__((always_inline)) inline bool read_tail_or_split(TextFile& f, const Limits& lim, std::uint64_t* value) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN) return false;
  const std::uint32_t tail = TEXTFILE_BUFSIZE - 16;
  std::uint32_t stop;
  if (f.pos > tail && window_decimal(f.buf + tail, f.pos - tail, f.end - tail, lim, value, &stop)) {
    f.pos = tail + stop;
    return true;
  }
  std::uint32_t pos = f.pos;
  while (pos < f.end && f.buf[pos] <= 32 && f.buf[pos] != CTRL_Z) pos++;
  stop = pos;
  while (stop < f.end && f.buf[stop] > 32) stop++;
  if (pos == stop || stop != f.end || stop - pos >= TOKEN_MAX) return false;
  f.pos = pos;
  *value = token_value(scan_split_token(f, lim));
  return true;
}

}  // namespace

std::int32_t rt::detail::readint_rest(TextFile& f) {
  std::uint64_t value;
  if (read_tail_or_split(f, LIMITS_32, &value)) return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
  Scan scan;
  if (read_plain(f, LIMITS_32, &scan)) return static_cast<std::int32_t>(static_cast<std::uint32_t>(token_value(scan)));
  return readint_general(f);
}

std::int64_t rt::detail::readint64_rest(TextFile& f) {
  std::uint64_t value;
  if (read_tail_or_split(f, LIMITS_64, &value)) return static_cast<std::int64_t>(value);
  Scan scan;
  if (read_plain(f, LIMITS_64, &scan)) return static_cast<std::int64_t>(token_value(scan));
  return readint64_general(f);
}

namespace {

// The plain numbers at the start of f's buffer, at most n; the end of the
// last one goes to *stop, so that what follows it, blanks and line breaks
// included, stays as READINT would leave it. The position stays in a
// register: the buffer is only read, and out never overlaps it.
__attribute__((always_inline)) inline std::int32_t plain_run(const TextFile& f, std::int32_t* out, std::int32_t n,
                                                             std::uint32_t* stop) {
  const std::uint8_t* const buf = f.buf;
  const std::uint8_t* const end = buf + f.end;
  const std::uint8_t* const buf_end = buf + TEXTFILE_BUFSIZE;
  const std::uint8_t* p = buf + f.pos;
  const std::uint8_t* last = p;
  std::int32_t k = 0;
  bool at_token = false;  // p is known to be at a byte that is not a blank
  while (k < n) {
    if (!at_token) {
      if (SWAR_WORDS && buf_end - p >= 8) {  // up to eight blanks in one step, then any more one by one
        std::uint64_t w;
        std::memcpy(&w, p, 8);
        p += blank_count(w);
      }
      while (p < end && *p <= 32 && *p != CTRL_Z) p++;
    }
    at_token = false;
    if (p >= end || *p <= 32) break;
    if (SWAR_WORDS) {
      // The common token, 1 to 10 digits without a sign, in one go: a first
      // digit 1..9 or a lone 0, a blank after it that the buffer holds, and
      // a value below 2^31; the same sixteen bytes say where the next token
      // starts when its blanks end among them.
      std::uint64_t m;
      unsigned next;
      const unsigned c = digits_and_blanks(p, buf_end, &m, &next);
      if (c - 1 < 10 && (c == 1 || *p != '0') && p + c < end && next > c && m <= LIMITS_32.decimal_positive) {
        out[k++] = static_cast<std::int32_t>(m);
        last = p + c;
        p += next;
        at_token = next < 16;
        continue;
      }
    }
    const Scan scan = scan_plain(p, end, buf_end, LIMITS_32);
    if (scan.end == nullptr || !scan.ok) break;
    out[k++] = static_cast<std::int32_t>(static_cast<std::uint32_t>(scan.value));
    p = last = scan.end;
  }
  *stop = static_cast<std::uint32_t>(last - buf);
  return k;
}

}  // namespace

std::int32_t read_ints(TextFile& f, std::int32_t* out, std::int32_t n) {
  if (rt::pending_io_code != 0 || f.state != FileState::INPUT_OPEN || n <= 0) return 0;
  std::uint32_t stop = 0;
  const std::int32_t k = plain_run(f, out, n, &stop);
  f.pos = stop;
  return k;
}

std::uint32_t rt::read_digit_line(TextFile& f, std::int32_t v[4]) {
  ReadRun r;
  if (!open_read_run(f, &r) || r.size < 10) return 0;
  std::uint64_t digits = 0;
  const std::uint32_t length = digit_line_length(r.at, &digits);
  if (length == 0) return 0;
  for (int k = 0; k < 4; k++) v[k] = static_cast<std::int32_t>((digits >> (16 * k)) & 0xFF);
  end_read_run(f, length);
  return length;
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

bool seek_eof(TextFile& f) {
  if (!can_read(f)) return true;
  return skip_blanks(f).next != NEXT_BYTE;
}

// Reads the first bytes as READINT would, one more platform read while they
// are a proper start of the mark, so a mark split over short reads is seen.
void skip_bom(TextFile& f) {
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

