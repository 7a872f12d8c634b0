// A bulk reader that only the tests use: read_ints for a fixed group.
#pragma once

#include <cstdint>

#include "runtime/textfile.h"

// read_ints for exactly n numbers: all of them, or none (false, nothing
// consumed), for a caller that reads a fixed group and keeps a check after
// each READINT of its exact path. Like read_ints it makes no platform call
// and sets no code.
bool read_ints_all(TextFile& f, std::int32_t* out, std::int32_t n);
