#include "runtime/casescan.h"

#include "runtime/textfile_internal.h"

using namespace rt::detail;

namespace {

// One platform read into f's buffer; a failure leaves its code pending and
// delivers nothing.
void refill_raw(TextFile& f) {
  std::uint32_t got = 0;
  if (std::uint16_t err = plat::read(f.handle, f.buf, TEXTFILE_BUFSIZE, &got)) {
    fail(err);
    got = 0;
  }
  f.pos = 0;
  f.end = got > std::uint32_t{TEXTFILE_BUFSIZE} ? std::uint32_t{TEXTFILE_BUFSIZE} : got;
}

// The bytes of a token shown in a message: at most this many.
const std::size_t SHOWN = 24;

bool is_digit(int b) { return b >= '0' && b <= '9'; }

}  // namespace

int PEEKBYTE(TextFile& f) {
  if (!usable(f, FileState::INPUT_OPEN, IO_NOT_INPUT)) return -1;
  if (f.pos >= f.end) refill_raw(f);
  if (f.pos >= f.end) return -1;
  return f.buf[f.pos];
}

int READBYTE(TextFile& f) {
  int b = PEEKBYTE(f);
  if (b >= 0) f.pos++;
  return b;
}

int CaseScanner::peek() { return failed() ? -1 : PEEKBYTE(f_); }

int CaseScanner::get() {
  int b = READBYTE(f_);
  if (b < 0) return b;
  start_ = false;
  if (b == '\n') {
    line_++;
    column_ = 1;
  } else {
    column_++;
  }
  return b;
}

bool CaseScanner::fail_at(long line, long column, const std::string& message) {
  if (!failed())
    message_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  return false;
}

std::string CaseScanner::found() {
  int b = PEEKBYTE(f_);
  if (b < 0) return "the end of the file";
  if (b == ' ') return "a blank";
  if (b == '\t') return "a TAB";
  if (b == '\n') return "a line end (LF)";
  if (b == '\r') {
    get();
    return PEEKBYTE(f_) == '\n' ? "a line end (CR LF)" : "a lone CR";
  }
  if (b == 26) return "byte 26 (Ctrl-Z)";
  if (b == 0xEF && start_) {
    get();
    if (PEEKBYTE(f_) == 0xBB) {
      get();
      if (PEEKBYTE(f_) == 0xBF) return "a byte-order mark";
    }
    return "byte 239 (0xEF)";
  }
  if (b < 32 || b == 127) return "byte " + std::to_string(b);
  // A token: the bytes up to the next blank, shown as they are, bytes
  // outside printable ASCII as \xNN.
  std::string shown;
  std::size_t n = 0;
  static const char HEX[] = "0123456789ABCDEF";
  while ((b = PEEKBYTE(f_)) > 32 && b != 127) {
    if (n++ == SHOWN) {
      shown += "...";
      break;
    }
    if (b < 127) {
      shown += static_cast<char>(b);
    } else {
      shown += "\\x";
      shown += HEX[b >> 4];
      shown += HEX[b & 15];
    }
    get();
  }
  return "'" + shown + "'";
}

bool CaseScanner::expected(const std::string& what, const std::string& reason) {
  if (failed()) return false;
  const long line = line_, column = column_;
  std::string message = "expected " + what + ", found " + found();
  if (!reason.empty()) message += " (" + reason + ")";
  return fail_at(line, column, message);
}

bool CaseScanner::number(std::int64_t lo, std::int64_t hi, const std::string& what, std::int64_t* out) {
  if (failed()) return false;
  const std::string range = what + " (" + std::to_string(lo) + ".." + std::to_string(hi) + ")";
  int b = peek();
  const bool negative = b == '-';
  if (b == '+') return expected(range, "no '+' sign");
  if (negative && lo >= 0) return expected(range, "not negative");
  // The token is taken here, so a message builds on what was read.
  const long line = line_, column = column_;
  std::string digits;
  std::size_t count = 0;  // digits read; beyond 20 only counted
  if (negative) get();
  while (is_digit(peek())) {
    const char c = static_cast<char>(get());
    if (count++ < 20) digits += c;
  }
  const int next = peek();
  const bool ends = next <= 32 || next == 127;
  auto refuse = [&](const std::string& reason) {
    const std::string token = (negative ? "-" : "") + digits + (count > 20 ? "..." : "");
    std::string shown;
    if (token.empty()) {
      shown = found();
    } else if (ends) {
      shown = "'" + token + "'";
    } else {
      const std::string rest = found();  // the rest of the token, quoted
      shown = "'" + token + rest.substr(1);
    }
    return fail_at(line, column,
                   "expected " + range + ", found " + shown + (reason.empty() ? "" : " (" + reason + ")"));
  };
  if (digits.empty()) return refuse("");
  if (!ends) return refuse("not a plain decimal number");
  if (digits.size() > 1 && digits[0] == '0') return refuse("a leading zero");
  if (negative && digits == "0") return refuse("-0");
  if (count > 18) return refuse("out of range");
  std::uint64_t v = 0;
  for (char c : digits) v = v * 10 + static_cast<std::uint64_t>(c - '0');
  const std::int64_t value = negative ? -static_cast<std::int64_t>(v) : static_cast<std::int64_t>(v);
  if (value < lo || value > hi) return refuse("out of range");
  *out = value;
  return true;
}

bool CaseScanner::blank(const std::string& after) {
  if (failed()) return false;
  if (peek() != ' ') return expected("one blank after " + after);
  get();
  return true;
}

bool CaseScanner::separator(const std::string& after) {
  if (failed()) return false;
  const int b = peek();
  if (b == ' ') return blank(after);
  if (b == '\n' || b == '\r') return line_end(after);
  return expected("one blank or a line end after " + after);
}

bool CaseScanner::line_end(const std::string& after) {
  if (failed()) return false;
  const long line = line_, column = column_;
  const int b = peek();
  int style = 0;
  if (b == '\n') {
    style = 1;
    get();
  } else if (b == '\r') {
    get();
    if (peek() != '\n') return fail_at(line, column, "expected a line end after " + after + ", found a lone CR");
    get();
    style = 2;
  } else {
    return expected("a line end after " + after);
  }
  if (style_ == 0) style_ = style;
  if (style != style_)
    return fail_at(line, column,
                   std::string("expected a line end after ") + after + " in the style of the first line (" +
                       (style_ == 1 ? "LF" : "CR LF") + "), found " + (style == 1 ? "LF" : "CR LF"));
  return true;
}

bool CaseScanner::end(const std::string& after) {
  if (failed()) return false;
  if (peek() >= 0) return expected("the end of the file after " + after);
  // A read that failed reads as the end: that is no valid end.
  return rt::pending_io_code == 0;
}

CaseScan scan_case(const std::u16string* input, const std::function<void(CaseScanner&)>& check) {
  static TextFile CASEFILE;
  if (input == nullptr || *input == u"-") {
    ASSIGN(CASEFILE, "");
    RESET(CASEFILE);
  } else {
    RESETPATH(CASEFILE, *input);
  }
  CaseScan result;
  result.io_code = IORESULT();
  if (result.io_code != 0) return result;
  CaseScanner s(CASEFILE);
  check(s);
  result.io_code = IORESULT();
  if (result.io_code == 0) result.message = s.message();
  CLOSE(CASEFILE);
  IORESULT();
  return result;
}
