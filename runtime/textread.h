// Reading text files: numbers, lines, the end of the input.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/textfile.h"

std::int32_t READINT(TextFile& f);
std::int64_t READINT64(TextFile& f);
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
