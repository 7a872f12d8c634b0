// Decoding of the folder lines from UTF-8 into wide (UTF-16) strings.
#pragma once

#include <string>

// Every byte string decodes, malformed ones included: a byte that cannot
// start or complete a valid sequence gives one "?" for the bytes it claims.
std::u16string utf8_to_wide(const std::string& s);

// The UTF-8 text of a wide path, for messages. A lone surrogate U+DC80..U+DCFF
// gives back the byte it stands for (see plat::arg_path); any other lone
// surrogate gives "?".
std::string wide_to_utf8(const std::u16string& s);
