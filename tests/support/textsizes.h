// The sizes of a TextFile, for tests whose offsets and blocks must straddle
// the end of its buffer: written in terms of these, they straddle it whatever
// its size. A test of the written 256-byte behaviour itself uses 256 and says
// so.
#pragma once

#include <cstddef>

#include "runtime/textfile.h"

namespace kittest {

constexpr std::size_t BUFSIZE = TEXTFILE_BUFSIZE;
constexpr std::size_t NAMESIZE = TEXTFILE_NAMESIZE;

}  // namespace kittest
