// What the parts of the text files share: the pending code, the line break
// of a new file, the write-out of a buffer. Internal to the run-time library.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/codes.h"
#include "runtime/textfile.h"

namespace rt {
namespace detail {

const std::uint8_t CTRL_Z = 26;

const std::size_t TOKEN_MAX = 255;

// The first failure of a statement is the one reported: a later failure
// while a code is pending does not replace it.
inline void fail(std::uint16_t code) {
  if (rt::pending_io_code == 0) rt::pending_io_code = code;
}

// True when no code is pending and f is open in the direction `open` (input
// or output); otherwise records wrong_direction or IO_NOT_OPEN.
inline bool usable(const TextFile& f, FileState open, std::uint16_t wrong_direction) {
  if (rt::pending_io_code != 0) return false;
  if (f.state == open) return true;
  const FileState other = open == FileState::INPUT_OPEN ? FileState::OUTPUT_OPEN : FileState::INPUT_OPEN;
  fail(f.state == other ? wrong_direction : static_cast<std::uint16_t>(IO_NOT_OPEN));
  return false;
}

// The line break that rt::default_linebreak_style gives a new file.
void set_linebreak(TextFile& f);

// One platform read of up to a buffer's worth into f's buffer. A failure
// leaves its code pending and delivers nothing (pos == end == 0).
void refill(TextFile& f);

// One platform write of p[0..n) to h (nothing for n = 0). Returns false
// after a failure, with 101 pending.
bool write_bytes(plat::Handle h, const std::uint8_t* p, std::uint32_t n);

// One platform write of everything buffered; the buffer is empty afterwards,
// whether the write succeeded or not. Returns false after a failure (101).
bool write_out(TextFile& f);

}  // namespace detail
}  // namespace rt
