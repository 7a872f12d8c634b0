#include "runtime/utf8.h"

#include <cstddef>
#include <cstdint>

#include "runtime/utf8_encode.h"

namespace rt {

namespace {

void append_utf16(std::u16string* out, std::uint32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
    out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
  } else {
    out->push_back(static_cast<char16_t>(c));
  }
}

int leading_ones(std::uint8_t b) {
  int n = 0;
  while (n < 8 && (b & (0x80u >> n)) != 0) n++;
  return n;
}

bool is_continuation(std::uint8_t b) { return (b & 0xC0u) == 0x80u; }

}  // namespace

std::u16string utf8_to_utf16_exact(const std::string& s) {
  std::u16string out;
  const unsigned char* p = reinterpret_cast<const unsigned char*>(s.data());
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    std::uint32_t c = 0;
    const std::size_t len = utf8_sequence(p + i, n - i, &c);
    if (len == 0) {
      out.push_back(static_cast<char16_t>(0xDC00 + p[i]));
      i++;
      continue;
    }
    i += len;
    append_utf16(&out, c);
  }
  return out;
}

// A sequence claims L bytes, L being the leading one bits of its first byte.
// When it would need more than one byte beyond the end of the line it claims
// only its first byte; otherwise it is cut at the first byte that is not a
// continuation byte (the end of the line counting as one). The claimed bytes
// give one character, a surrogate pair, or "?".
std::u16string utf8_to_utf16_marked(const std::string& s) {
  std::u16string out;
  const std::size_t n = s.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b0 = static_cast<std::uint8_t>(s[i]);
    if (b0 < 0x80) {
      out.push_back(static_cast<char16_t>(b0));
      i++;
      continue;
    }
    std::size_t L = static_cast<std::size_t>(leading_ones(b0));
    if (i + L > n + 1) L = 1;
    std::size_t k = 1;
    while (k < L && i + k < n && is_continuation(static_cast<std::uint8_t>(s[i + k]))) k++;
    L = k;
    std::uint32_t b[4] = {b0, 0, 0, 0};
    for (std::size_t j = 1; j < L && j < 4; j++) b[j] = static_cast<std::uint8_t>(s[i + j]);
    std::uint32_t c = '?';
    if (L == 2) {
      c = (b[0] & 0x1F) << 6 | (b[1] & 0x3F);
      if (c < 0x80) c = '?';
    } else if (L == 3) {
      c = (b[0] & 0x0F) << 12 | (b[1] & 0x3F) << 6 | (b[2] & 0x3F);
      if (c < 0x800 || c >= 0xFFFE || (c >= 0xD800 && c <= 0xDFFF)) c = '?';
    } else if (L == 4) {
      c = (b[0] & 0x07) << 18 | (b[1] & 0x3F) << 12 | (b[2] & 0x3F) << 6 | (b[3] & 0x3F);
      if (c < 0x10000 || c > 0x10FFFF) c = '?';
    } else if (L == 8) {
      c = 0xFFFF;
    }
    append_utf16(&out, c);
    i += L;
  }
  return out;
}

std::string utf16_to_utf8(const std::u16string& s, LoneSurrogate lone) {
  std::string out;
  for (std::size_t i = 0; i < s.size(); i++) {
    std::uint32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00u);
      i++;
    } else if (c >= 0xD800 && c < 0xE000) {
      if (lone != LoneSurrogate::REPLACEMENT && c >= 0xDC80 && c < 0xDD00) {
        out.push_back(static_cast<char>(c - 0xDC00));
        continue;
      }
      c = lone == LoneSurrogate::BYTE_OR_QUESTION_MARK ? '?' : 0xFFFD;
    }
    append_utf8(&out, c);
  }
  return out;
}

}  // namespace rt
