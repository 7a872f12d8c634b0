// A bulk reader that only the tests use: READINTS for a fixed group.
#pragma once

#include <cstdint>

#include "runtime/textfile.h"

// READINTS for exactly n numbers: all of them, or none (false, nothing
// consumed), for a caller that reads a fixed group and keeps a check after
// each READINT of its exact path. Like READINTS it makes no platform call
// and sets no code.
bool READINTSALL(TextFile& f, std::int32_t* out, std::int32_t n);
