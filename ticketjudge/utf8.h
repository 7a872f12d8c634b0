// The checker's two conversions of paths, both made by the run-time
// library's one codec (runtime/utf8.h).
#pragma once

#include <string>

// A folder line decoded into a wide path as the platform names files
// (plat::arg_path): on POSIX a byte that is no part of valid UTF-8 is kept,
// so that the line names the same file as the same bytes given as an
// argument; on Windows a malformed sequence gives "?".
std::u16string utf8_to_wide(const std::string& s);

// The UTF-8 text of a wide path, for messages. A lone surrogate U+DC80..U+DCFF
// gives back the byte it stands for (see plat::arg_path); any other lone
// surrogate gives "?".
std::string wide_to_utf8(const std::u16string& s);
