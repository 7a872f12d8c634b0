// Checked text files: writing, buffered, with fields and line breaks.
#include <cstring>

#include "runtime/textfile.h"
#include "runtime/textfile_internal.h"
#include "runtime/textwrite.h"

using namespace rt::detail;

namespace {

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

bool can_write(TextFile& f) { return usable(f, FileState::OUTPUT_OPEN, IO_NOT_OUTPUT); }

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

// The decimal text of v at the end of text[0..24): returns its length. The
// magnitude is taken in unsigned arithmetic so that the most negative value
// is written in full.
std::size_t format_signed(std::int64_t v, char (&text)[24]) {
  std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return format_decimal(v < 0, magnitude, text + sizeof text);
}

void write_signed(TextFile& f, std::int64_t v, std::int32_t width) {
  char text[24];
  std::size_t n = format_signed(v, text);
  write_text(f, text + sizeof text - n, n, width);
}

}  // namespace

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

namespace rt {

void write_in_blocks(TextFile& f) { f.flush_each_statement = false; }

void write_text_lines(TextFile& f, const char* text) {
  for (const char* p = text; *p;) {
    const char* end = std::strchr(p, '\n');
    if (end == nullptr) end = p + std::strlen(p);
    WRITESTR(f, std::string(p, end));
    if (*end != '\n') break;
    ENDLINE(f);
    p = end + 1;
  }
  WRITEEND(f);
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
  use_platform_line_end(err);
  WRITESTR(err, line);
  ENDLINE(err);
  pending_io_code = pending;
}

std::string visible(const std::string& s) {
  static const char HEX[] = "0123456789ABCDEF";
  std::string out;
  for (char c : s) {
    const unsigned char b = static_cast<unsigned char>(c);
    if (b >= 32 && b != 127) {
      out += c;
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else {
      out += "\\x";
      out += HEX[b >> 4];
      out += HEX[b & 15];
    }
  }
  return out;
}

}  // namespace rt

// ---- writing in large blocks -----------------------------------------------

namespace rt {

const char BlockWriter::DIGIT_PAIRS[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

BlockWriter::BlockWriter(TextFile& f)
    : f_(f), buf_(new std::uint8_t[BLOCK_SIZE + MAX_PIECE]), limit_(0), brk_{f.linebreak[0], f.linebreak[1]},
      brk_len_(f.linebreak_len) {
  if (!can_write(f)) return;
  // What f holds goes first, in the same write as what follows it.
  std::memcpy(buf_, f.buf, f.pos);
  used_ = f.pos;
  f.pos = 0;
  limit_ = BLOCK_SIZE;
}

BlockWriter::~BlockWriter() { delete[] buf_; }

void BlockWriter::put_int64(std::int64_t v) {
  char text[24];
  const std::size_t n = format_signed(v, text);
  if (std::uint8_t* p = room()) {
    std::memcpy(p, text + sizeof text - n, n);
    take(static_cast<std::uint32_t>(n));
  }
}

// The block is written out and what ran past it moves to the front.
std::uint8_t* BlockWriter::make_room() {
  if (limit_ == 0 || pending_code() != 0) return nullptr;
  const std::uint32_t past = used_ - BLOCK_SIZE;
  used_ = BLOCK_SIZE;
  if (!write_block()) return nullptr;
  std::memmove(buf_, buf_ + BLOCK_SIZE, past);
  used_ = past;
  return buf_ + used_;
}

bool BlockWriter::write_block() {
  const std::uint32_t n = used_;
  used_ = 0;
  if (write_bytes(f_.handle, buf_, n)) return true;
  limit_ = 0;
  return false;
}

bool BlockWriter::finish() {
  if (limit_ != 0 && pending_code() == 0) write_block();
  used_ = 0;
  return pending_code() == 0;
}

}  // namespace rt
