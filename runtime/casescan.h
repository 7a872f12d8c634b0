// Strict reading of a case file, for the input validators of both tasks.
//
// Where the programs' own reads are lenient (any blanks, any base, a missing
// number read as 0), a validator insists on the one canonical form of a case:
// plain decimal numbers, single blanks, one line-end style throughout, a last
// line end and nothing after it. Every byte is taken as it stands: a byte 26
// is a byte like any other here (and refused), not the end of the input.
// The first deviation is kept, with the line and column (both from 1, the
// column counted in bytes) where it starts, and every later call fails.
//
// What a call expects is named for the message ("ticket 3 of 6", "BETA") by
// a string or by a function that makes one; a function is called only when
// the message is written, so a valid case costs no text at all.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "runtime/textfile.h"

namespace casescan {
inline std::string describe(const std::string& s) { return s; }
inline std::string describe(const char* s) { return s; }
template <typename F, typename = decltype(std::string(std::declval<const F&>()()))>
std::string describe(const F& f) {
  return f();
}
}  // namespace casescan

class CaseScanner {
 public:
  // f must be open for reading; a failed read leaves its code pending and
  // reads as the end of the input.
  // The scanner reads f's handle itself, in large blocks, after the bytes
  // that f's buffer holds.
  explicit CaseScanner(TextFile& f);

  // LF line ends only: a CR, also the one of a CR LF, is refused where a
  // line end is expected (and, as everywhere, anywhere else).
  void lf_only() { lf_only_ = true; }

  // A plain decimal number in lo..hi (both within 32 bits): digits, a '-' in
  // front only when lo is negative, no '+', no leading zero (and no "-0").
  template <typename What>
  bool number(std::int64_t lo, std::int64_t hi, const What& what, std::int64_t* out) {
    return read_number(lo, hi, out) || refuse_number(lo, hi, casescan::describe(what));
  }
  // Exactly one blank (byte 32).
  template <typename After>
  bool blank(const After& after) {
    if (peek() == ' ') return take();
    return expected("one blank after " + casescan::describe(after));
  }
  // One blank or a line end, between two numbers that may share a line.
  template <typename After>
  bool separator(const After& after) {
    const int b = peek();
    if (b == ' ') return take();
    if (b == '\n' || b == '\r') return line_end(after);
    return expected("one blank or a line end after " + casescan::describe(after));
  }
  // A line end, LF or CR LF, the same style as the first one of the file
  // (LF only after lf_only()).
  template <typename After>
  bool line_end(const After& after) {
    return read_line_end() || refuse_line_end(casescan::describe(after));
  }
  // The end of the input. A read that failed (its code pending) is no end.
  template <typename After>
  bool end(const After& after) {
    if (peek() < 0) return rt::pending_code() == 0;
    return expected("the end of the file after " + casescan::describe(after));
  }

  // What comes next without taking it: a byte 0..255, or -1 at the end (or
  // once a deviation is recorded).
  int peek() {
    if (failed_) return -1;
    if (pos_ < end_) return buf_[pos_];
    return peek_slow();
  }
  // Records a deviation at (line, column) unless one is recorded already;
  // always false.
  bool fail_at(long line, long column, const std::string& message);

  bool failed() const { return failed_; }
  // "line 2, column 7: expected ..., found ...", or empty.
  const std::string& message() const { return message_; }
  // The place of the next byte. Only line ends count lines (read_line_end
  // is the one place that takes an LF); the column is the distance from the
  // start of the line, worked out when asked for.
  long line() const { return line_; }
  long column() const { return static_cast<long>(offset() - line_start_) + 1; }

 private:
  // Bytes are read in blocks of this size from the case's handle.
  enum { BLOCK = 1 << 16 };
  int peek_slow();
  // The bytes taken so far.
  std::uint64_t offset() const { return base_ + pos_; }
  // Takes the byte that peek() gave; true.
  bool take() {
    pos_++;
    return true;
  }
  // An LF was taken: the next byte starts a line.
  void next_line() {
    line_++;
    line_start_ = offset();
  }
  bool read_number(std::int64_t lo, std::int64_t hi, std::int64_t* out);
  bool refuse_number(std::int64_t lo, std::int64_t hi, const std::string& what);
  bool read_line_end();
  bool refuse_line_end(const std::string& after);
  // What stands at the current position, for a message: a token in quotes,
  // "a blank", "a line end (LF)", "the end of the file", ... (it is taken:
  // nothing is read after a deviation).
  std::string found();
  bool expected(const std::string& what);

  TextFile& f_;
  std::uint32_t pos_ = 0, end_ = 0;  // the next byte of buf_, and its valid bytes
  std::uint64_t base_ = 0;           // the bytes of the case before buf_
  long line_ = 1;
  std::uint64_t line_start_ = 0;  // offset() of the first byte of the line
  int style_ = 0;                 // 0 no line end seen yet, 1 LF, 2 CR LF
  bool lf_only_ = false;
  bool failed_ = false;
  std::string message_;

  // The number read_number refused: where it starts, its first digits, and why.
  enum Refusal { NONE, PLUS, MINUS, NO_DIGITS, NOT_DECIMAL, LEADING_ZERO, MINUS_ZERO, RANGE };
  Refusal refusal_ = NONE;
  long token_line_ = 0, token_column_ = 0;
  bool negative_ = false;
  char digits_[20] = {};  // the first digits of the number, for the message
  std::size_t digit_count_ = 0;
  // The line end read_line_end refused: its place and what stood there.
  enum LineEnd { NOT_LINE_END, LONE_CR, OTHER_STYLE, CR_REFUSED };
  LineEnd line_refusal_ = NOT_LINE_END;
  int found_style_ = 0;
  std::uint8_t buf_[BLOCK];
};

// A validator's run: the case from `input` (standard input when it is null
// or "-") through `check`, with LF line ends only when `lf_only`. io_code:
// the code of a failed open or read (the case is then neither valid nor
// invalid); else message: the deviation, empty for a valid case.
struct CaseScan {
  std::uint16_t io_code = 0;
  std::string message;
};
CaseScan scan_case(const std::u16string* input, bool lf_only, const std::function<void(CaseScanner&)>& check);

// The next byte of f as it stands, without the Ctrl-Z rule: 0..255, or -1
// at the end of the file or when f cannot be read (its code then pending).
// peek_byte leaves the byte to be read again.
int peek_byte(TextFile& f);
int read_byte(TextFile& f);
