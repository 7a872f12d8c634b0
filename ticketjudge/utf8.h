// Decoding of the folder lines from UTF-8 into wide (UTF-16) strings.
#pragma once

#include <string>

// Every byte string decodes, malformed ones included: a byte that cannot
// start or complete a valid sequence gives one "?" for the bytes it claims.
std::u16string utf8_to_wide(const std::string& s);
