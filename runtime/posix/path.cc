/*
 * Each conversion is a single pass that splits or joins surrogate pairs itself and leaves the
 * UTF-8 coding to the rt helpers.
 */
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
      // The pair D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600; its low half is then skipped.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      i++;
    } else if (c >= 0xDC80 && c < 0xDD00) {
      // Appended raw, past the encoder, so that DCE9 yields the single byte E9.
      out.push_back(static_cast<char>(c - 0xDC00));
      continue;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = 0xFFFD;
    }
    rt::append_utf8(&out, c);
  }
  return out;
}

std::u16string from_utf8(const std::string& s) {
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    std::uint32_t c = 0;
    std::size_t len = rt::utf8_sequence(p + i, n - i, &c);
    if (len == 0) {
      // Only one byte is consumed, so decoding resumes at the very next one; FF becomes DCFF.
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
