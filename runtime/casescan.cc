/*
 * Scans a text file byte by byte for a validator and keeps the first departure from the expected
 * form as a message with its line and column. scan_case opens the input, runs the caller's check
 * on a CaseScanner and returns either an I/O code or that message. Numbers and line ends are read
 * in two steps: the read function records why and where it refused, and the matching refuse
 * function words it. The refuse call must come next, since it relies on those records and on the
 * bytes left unread.
 */
#include "runtime/casescan.h"

#include <algorithm>

#include "runtime/platform.h"
#include "runtime/textfile_internal.h"

using namespace rt::detail;

namespace {

// The bytes of a token shown in a message: at most this many.
const std::size_t SHOWN = 24;

bool is_digit(int b) { return b >= '0' && b <= '9'; }

}  // namespace

// Gives -1 both at the end of the input and when the file is not open for reading, so a caller
// needs the I/O code to tell them apart.
int peek_byte(TextFile& f) {
  if (!usable(f, FileState::INPUT_OPEN, IO_NOT_INPUT)) return -1;
  if (f.pos >= f.end) refill(f);
  if (f.pos >= f.end) return -1;
  return f.buf[f.pos];
}

int read_byte(TextFile& f) {
  int b = peek_byte(f);
  if (b >= 0) f.pos++;
  return b;
}

CaseScanner::CaseScanner(TextFile& f) : f_(f) {
  // Bytes already buffered in the file are taken over first, because later reads go straight to
  // the handle and would skip them.
  if (f.state == FileState::INPUT_OPEN && f.pos < f.end) {
    end_ = f.end - f.pos;
    std::copy(f.buf + f.pos, f.buf + f.end, buf_);
    f.pos = f.end;
  }
}

// The buffer is exhausted: one platform read of the next block (as with a
// text file's buffer, each call on an exhausted buffer is one read).
int CaseScanner::peek_slow() {
  if (failed_ || !usable(f_, FileState::INPUT_OPEN, IO_NOT_INPUT)) return -1;
  // Must come before end_ is cleared: base_ adds up the sizes of the blocks left behind.
  base_ += end_;
  pos_ = end_ = 0;
  std::uint32_t got = 0;
  const std::uint16_t err = plat::read(f_.handle, buf_, BLOCK, &got);
  // To the caller a failed read looks like the end of the file; scan_case therefore asks for the
  // I/O code before it takes any message.
  if (err != 0) {
    fail(err);
    return -1;
  }
  end_ = got > BLOCK ? static_cast<std::uint32_t>(BLOCK) : got;
  return end_ > 0 ? buf_[0] : -1;
}

bool CaseScanner::fail_at(long line, long column, const std::string& message) {
  // Only the first failure is kept; later ones are usually its consequences.
  if (!failed_) {
    failed_ = true;
    message_ = "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
  }
  return false;
}

// Describes what stands at the current position. It may take bytes on the way, so the position for
// a message has to be saved before the call.
std::string CaseScanner::found() {
  int b = peek();
  if (b < 0) return "the end of the file";
  if (b == ' ') return "a blank";
  if (b == '\t') return "a TAB";
  if (b == '\n') return "a line end (LF)";
  if (b == '\r') {
    take();
    return peek() == '\n' ? "a line end (CR LF)" : "a lone CR";
  }
  if (b == 26) return "byte 26 (Ctrl-Z)";
  if (b == 0xEF && offset() == 0) {
    take();
    if (peek() == 0xBB) {
      take();
      if (peek() == 0xBF) return "a byte-order mark";
    }
    return "byte 239 (0xEF)";
  }
  if (b < 32 || b == 127) return "byte " + std::to_string(b);
  // A token: the bytes up to the next blank, shown as they are, bytes
  // outside printable ASCII as \xNN.
  std::string shown;
  std::size_t n = 0;
  static const char HEX[] = "0123456789ABCDEF";
  while ((b = peek()) > 32 && b != 127) {
    // The 25th byte of a token is replaced by the dots.
    if (n++ == SHOWN) {
      shown += "...";
      break;
    }
    if (b < 127) {
      shown += static_cast<char>(b);
    } else {
      // Byte 0xC3, for example, is shown as \xC3.
      shown += "\\x";
      shown += HEX[b >> 4];
      shown += HEX[b & 15];
    }
    take();
  }
  return "'" + shown + "'";
}

bool CaseScanner::expected(const std::string& what) {
  if (failed()) return false;
  const long line = line_, column = this->column();
  return fail_at(line, column, "expected " + what + ", found " + found());
}

bool CaseScanner::read_number(std::int64_t lo, std::int64_t hi, std::int64_t* out) {
  if (failed()) return false;
  token_line_ = line_;
  token_column_ = column();
  digit_count_ = 0;
  int b = peek();
  negative_ = b == '-';
  if (b == '+') return (refusal_ = PLUS, false);
  if (negative_) {
    // The sign is left unread, so that the message can show the whole token, such as '-5'.
    if (lo >= 0) return (refusal_ = MINUS, false);
    take();
    b = peek();
  }
  // The value is built as the digits come; beyond 18 digits only counted.
  // The digits of the buffer are taken in one loop; a number that runs
  // across the end of the buffer continues after the next read.
  std::int64_t v = 0;
  while (is_digit(b)) {
    std::uint32_t p = pos_;
    do {
      // The first 20 digits are kept for the message; 18 digits always fit in 64 bits, so v cannot
      // overflow.
      if (digit_count_ < 20) digits_[digit_count_] = static_cast<char>(b);
      if (digit_count_ < 18) v = v * 10 + (b - '0');
      digit_count_++;
      p++;
    } while (p < end_ && is_digit(b = buf_[p]));
    pos_ = p;
    b = peek();
  }
  // Catches 12x and -x; a token that starts with another character falls to the next test as
  // having no digits.
  if (b > 32 && b != 127 && (digit_count_ > 0 || negative_)) return (refusal_ = NOT_DECIMAL, false);
  if (digit_count_ == 0) return (refusal_ = NO_DIGITS, false);
  if (digit_count_ > 1 && digits_[0] == '0') return (refusal_ = LEADING_ZERO, false);
  if (negative_ && v == 0) return (refusal_ = MINUS_ZERO, false);
  // Must precede the bounds test, as v then holds only the first 18 digits.
  if (digit_count_ > 18) return (refusal_ = RANGE, false);
  if (negative_) v = -v;
  if (v < lo || v > hi) return (refusal_ = RANGE, false);
  *out = v;
  return true;
}

bool CaseScanner::refuse_number(std::int64_t lo, std::int64_t hi, const std::string& what) {
  if (failed()) return false;
  // Indexed by refusal_, so the order must match its enumeration; an empty text adds no
  // parenthesis.
  static const char* const REASON[] = {"", "no '+' sign", "", "", "not a plain decimal number",
                                       "a leading zero", "-0", "out of range"};
  const std::string token = (negative_ ? "-" : "") + std::string(digits_, digit_count_ < 20 ? digit_count_ : 20) +
                            (digit_count_ > 20 ? "..." : "");
  std::string shown;
  if (refusal_ == NOT_DECIMAL) {
    // For 12x the token is 12 and found() gives 'x'; without its opening quote the two join to
    // '12x'.
    shown = "'" + token + found().substr(1);  // the rest of the token, quoted
  } else if (token.empty() || refusal_ == PLUS || refusal_ == MINUS) {
    shown = found();  // what stands there (a '+' or '-' token included)
  } else {
    shown = "'" + token + "'";
  }
  const std::string reason = REASON[refusal_];
  return fail_at(token_line_, token_column_,
                 "expected " + what + ", a number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", found " + shown +
                     (reason.empty() ? "" : " (" + reason + ")"));
}

bool CaseScanner::read_line_end() {
  if (failed()) return false;
  token_line_ = line_;
  token_column_ = column();
  int b = peek();
  int style = 0;
  if (b == '\n') {
    style = 1;
    take();
    next_line();
  } else if (b == '\r') {
    // Left in place, so that the message shows a CR LF or a lone CR.
    if (lf_only_) return (line_refusal_ = CR_REFUSED, false);
    take();
    if (peek() != '\n') return (line_refusal_ = LONE_CR, false);
    take();
    next_line();
    style = 2;
  } else {
    return (line_refusal_ = NOT_LINE_END, false);
  }
  // The first line end sets the style for the whole file, and each later one must match it.
  if (style_ == 0) style_ = style;
  if (style != style_) return (line_refusal_ = OTHER_STYLE, found_style_ = style, false);
  return true;
}

// A lone CR or a line end of the wrong style has already been taken, so those messages use the
// saved position; in the other cases the byte is still unread and expected() can describe it.
bool CaseScanner::refuse_line_end(const std::string& after) {
  if (failed()) return false;
  switch (line_refusal_) {
    case LONE_CR:
      return fail_at(token_line_, token_column_, "expected a line end after " + after + ", found a lone CR");
    case OTHER_STYLE:
      return fail_at(token_line_, token_column_,
                     "expected a line end after " + after + " in the style of the first line (" +
                         (style_ == 1 ? "LF" : "CR LF") + "), found " + (found_style_ == 1 ? "LF" : "CR LF"));
    case CR_REFUSED:
      return expected("an LF line end after " + after);
    default:
      return expected("a line end after " + after);
  }
}

CaseScan scan_case(const std::u16string* input, bool lf_only, const std::function<void(CaseScanner&)>& check) {
  static TextFile CASEFILE;
  if (input == nullptr || *input == u"-") {
    ASSIGN(CASEFILE, "");
    RESET(CASEFILE);
  } else {
    reset_path(CASEFILE, *input);
  }
  CaseScan result;
  result.io_code = IORESULT();
  if (result.io_code != 0) return result;
  CaseScanner s(CASEFILE);
  if (lf_only) s.lf_only();
  check(s);
  result.io_code = IORESULT();
  if (result.io_code == 0) result.message = s.message();
  CLOSE(CASEFILE);
  // The result is settled by now, so the code left by closing is fetched and dropped.
  IORESULT();
  return result;
}
