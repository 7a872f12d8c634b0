// Writing text files: strings, numbers, characters, line breaks.
#pragma once

#include <cstdint>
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

}  // namespace rt
