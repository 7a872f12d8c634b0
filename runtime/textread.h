// Reading text files: numbers, lines, the end of the input.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/textfile.h"

std::int32_t READINT(TextFile& f);
std::int64_t READINT64(TextFile& f);
// Bulk reading, for a program that reads many numbers in a row: reads, into
// out[0..], up to n of the numbers that n READINTs (each with its READEND)
// would read next, for as long as each is a plain decimal that lies whole in
// f's buffer: blanks before it (bytes 0..32 but 26), an optional sign, no
// leading zero, a blank after it within what the buffer holds, and a value
// within the 32-bit range. It stops in front of the first number that is
// anything else, or that the buffer does not hold whole, and leaves it for
// READINT, which reads it as the exact scanner says. It makes no platform
// call and sets no code (with a code pending, or f not open for input, it
// reads nothing), so a READINT loop that lets it go first makes the same
// platform calls at the same points, with the same results. Returns how many
// it read.
std::int32_t READINTS(TextFile& f, std::int32_t* out, std::int32_t n);
// The same for exactly n numbers: all of them, or none (false, nothing
// consumed), for a caller that reads a fixed group (game's four counts) and
// keeps a check after each READINT of its exact path.
bool READINTSALL(TextFile& f, std::int32_t* out, std::int32_t n);
// A line too long for memory raises run-time error 203 through the error hook.
std::string READSTR(TextFile& f);
void SKIPLINE(TextFile& f);
void READEND(TextFile& f);
// Skips blanks (bytes 0..32); true when the input then ends (end of file or
// byte 26), or when f cannot be read (the code is then pending).
bool SEEKEOF(TextFile& f);
// Right after RESET: passes over a UTF-8 byte-order mark (EF BB BF) at the
// very start of f, which some editors write and which can never begin a
// number. Anything else, a partial mark included, is left to be read. Reads
// ahead as the first READINT would; a failed read leaves its code pending.
void SKIPBOM(TextFile& f);
