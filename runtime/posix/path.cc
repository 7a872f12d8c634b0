#include "runtime/posix/path.h"

#include <cstddef>
#include <cstdint>

#include "runtime/utf8_encode.h"

namespace plat {

std::string to_utf8(const std::u16string& s) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i++) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    } else if (c >= 0xDC80 && c < 0xDD00) {
      out.push_back(static_cast<char>(c - 0xDC00));
      continue;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    rt::append_utf8(&out, c);
  }
  return out;
}

// Length of the valid UTF-8 sequence at p (at most n bytes), 0 if invalid.
namespace {

std::size_t utf8_sequence(const unsigned char* p, std::size_t n, std::uint32_t* c) {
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

}  // namespace

std::u16string from_utf8(const std::string& s) {
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    std::uint32_t c = 0;
    std::size_t len = utf8_sequence(p + i, n - i, &c);
    if (len == 0) {
      out.push_back(static_cast<char16_t>(0xDC00 + p[i]));
      i++;
      continue;
    }
    i += len;
    if (c >= 0x10000) {
      out.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

}  // namespace plat
