// Strict reading of a case file, for the input validators of both tasks.
//
// Where the programs' own reads are lenient (any blanks, any base, a missing
// number read as 0), a validator insists on the one canonical form of a case:
// plain decimal numbers, single blanks, one line-end style throughout, a last
// line end and nothing after it. Every byte is taken as it stands: a byte 26
// is a byte like any other here (and refused), not the end of the input.
// The first deviation is kept, with the line and column (both from 1, the
// column counted in bytes) where it starts, and every later call fails.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "runtime/textfile.h"

class CaseScanner {
 public:
  // f must be open for reading; a failed read leaves its code pending and
  // reads as the end of the input.
  explicit CaseScanner(TextFile& f) : f_(f) {}

  // A plain decimal number in lo..hi: digits, a '-' in front only when lo is
  // negative, no '+', no leading zero (and no "-0"). `what` names it in the
  // message, e.g. "ticket 3 of 6".
  bool number(std::int64_t lo, std::int64_t hi, const std::string& what, std::int64_t* out);
  // Exactly one blank (byte 32).
  bool blank(const std::string& after);
  // One blank or a line end, between two numbers that may share a line.
  bool separator(const std::string& after);
  // A line end, LF or CR LF, the same style as the first one of the file.
  bool line_end(const std::string& after);
  // The end of the input.
  bool end(const std::string& after);
  // What comes next without taking it: a byte 0..255, or -1 at the end.
  int peek();
  // Records a deviation at (line, column) unless one is recorded already;
  // always false.
  bool fail_at(long line, long column, const std::string& message);

  bool failed() const { return !message_.empty(); }
  // "line 2, column 7: expected ..., found ...", or empty.
  const std::string& message() const { return message_; }
  long line() const { return line_; }
  long column() const { return column_; }

 private:
  int get();
  // What stands at the current position, for a message: a token in quotes,
  // "a blank", "a line end", "the end of the file", ... (nothing is taken).
  std::string found();
  bool expected(const std::string& what, const std::string& reason = "");

  TextFile& f_;
  long line_ = 1;
  long column_ = 1;
  bool start_ = true;  // nothing taken yet: a byte-order mark would stand here
  int style_ = 0;      // 0 no line end seen yet, 1 LF, 2 CR LF
  std::string message_;
};

// A validator's run: the case from `input` (standard input when it is null
// or "-") through `check`. io_code: the code of a failed open or read (the
// case is then neither valid nor invalid); else message: the deviation, empty
// for a valid case.
struct CaseScan {
  std::uint16_t io_code = 0;
  std::string message;
};
CaseScan scan_case(const std::u16string* input, const std::function<void(CaseScanner&)>& check);

// The next byte of f as it stands, without the Ctrl-Z rule: 0..255, or -1
// at the end of the file or when f cannot be read (its code then pending).
// PEEKBYTE leaves the byte to be read again.
int PEEKBYTE(TextFile& f);
int READBYTE(TextFile& f);
