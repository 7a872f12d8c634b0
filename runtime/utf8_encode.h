// UTF-8 in both directions: one code point appended, one valid sequence
// read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace rt {

// One code point appended to a string in UTF-8; c must not be a surrogate
// and must be at most U+10FFFF.
inline void append_utf8(std::string* out, std::uint32_t c) {
  if (c < 0x80) {
    out->push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (c >> 6)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (c >> 12)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (c >> 18)));
    out->push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The length of the valid UTF-8 sequence at p (at most n bytes, n > 0), its
// code point in *c; 0 when the bytes there are no valid sequence (a stray or
// missing continuation byte, an overlong form, a surrogate, a value above
// U+10FFFF).
inline std::size_t utf8_sequence(const unsigned char* p, std::size_t n, std::uint32_t* c) {
  unsigned char b = p[0];
  std::size_t len;
  std::uint32_t min;
  if (b < 0x80) {
    *c = b;
    return 1;
  } else if (b >= 0xC2 && b < 0xE0) {
    len = 2, min = 0x80, *c = b & 0x1F;
  } else if (b >= 0xE0 && b < 0xF0) {
    len = 3, min = 0x800, *c = b & 0x0F;
  } else if (b >= 0xF0 && b < 0xF5) {
    len = 4, min = 0x10000, *c = b & 0x07;
  } else {
    return 0;
  }
  if (n < len) return 0;
  for (std::size_t k = 1; k < len; k++) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    *c = (*c << 6) | (p[k] & 0x3F);
  }
  if (*c < min || *c > 0x10FFFF || (*c >= 0xD800 && *c < 0xE000)) return 0;
  return len;
}

}  // namespace rt
