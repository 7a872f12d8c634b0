// Differential fuzz target for the decoding of a folder line from UTF-8 into a
// wide string. Every byte string must decode exactly as the model below,
// written from the decoding rules; a well-formed line (every character a
// Unicode scalar value other than U+FFFE and U+FFFF, which the rules turn
// into "?") must also decode as the standard library's converter decodes it.
#include <codecvt>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <locale>
#include <string>

#include "runtime/utf8.h"

namespace {

int leading_ones(unsigned char b) {
  int n = 0;
  for (int bit = 7; bit >= 0 && ((b >> bit) & 1); bit--) n++;
  return n;
}

bool continuation(unsigned char b) { return b >= 0x80 && b <= 0xBF; }

void put(std::u16string& out, std::uint32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    out += static_cast<char16_t>(0xD800 | ((c - 0x10000) >> 10));
    out += static_cast<char16_t>(0xDC00 | ((c - 0x10000) & 0x3FF));
  }
}

std::u16string model_decode(const std::string& line) {
  std::u16string out;
  const std::size_t n = line.size();
  std::size_t i = 0;
  while (i < n) {
    unsigned char b0 = static_cast<unsigned char>(line[i]);
    if (b0 < 0x80) {
      out += static_cast<char16_t>(b0);
      i++;
      continue;
    }
    std::size_t len = static_cast<std::size_t>(leading_ones(b0));
    std::size_t beyond_end = i + len > n ? i + len - n : 0;
    if (beyond_end > 1) {
      len = 1;
    } else {
      for (std::size_t k = 1; k < len; k++) {
        if (i + k >= n || !continuation(static_cast<unsigned char>(line[i + k]))) {
          len = k;
          break;
        }
      }
    }
    std::uint32_t v = 0;
    if (len >= 2 && len <= 4) {
      v = b0 & (0x7Fu >> len);
      for (std::size_t k = 1; k < len; k++) v = (v << 6) | (static_cast<unsigned char>(line[i + k]) & 0x3Fu);
    }
    bool ok = false;
    if (len == 2) ok = v >= 0x80;
    if (len == 3) ok = v >= 0x800 && v < 0xFFFE && !(v >= 0xD800 && v <= 0xDFFF);
    if (len == 4) ok = v >= 0x10000 && v <= 0x10FFFF;
    if (len == 8) {
      out += static_cast<char16_t>(0xFFFF);
    } else if (ok) {
      put(out, v);
    } else {
      out += u'?';
    }
    i += len;
  }
  return out;
}

// Well-formed UTF-8 by the byte ranges of the standard's table of valid
// sequences, with U+FFFE and U+FFFF (EF BF BE, EF BF BF) left out.
bool well_formed(const std::string& line) {
  auto at = [&](std::size_t k) { return static_cast<unsigned char>(line[k]); };
  auto in = [](unsigned char b, unsigned lo, unsigned hi) { return b >= lo && b <= hi; };
  std::size_t i = 0, n = line.size();
  while (i < n) {
    unsigned char b = at(i);
    std::size_t need;
    unsigned lo = 0x80, hi = 0xBF;  // range of the second byte
    if (b <= 0x7F) {
      need = 1;
    } else if (in(b, 0xC2, 0xDF)) {
      need = 2;
    } else if (b == 0xE0) {
      need = 3, lo = 0xA0;
    } else if (in(b, 0xE1, 0xEC) || in(b, 0xEE, 0xEF)) {
      need = 3;
    } else if (b == 0xED) {
      need = 3, hi = 0x9F;
    } else if (b == 0xF0) {
      need = 4, lo = 0x90;
    } else if (in(b, 0xF1, 0xF3)) {
      need = 4;
    } else if (b == 0xF4) {
      need = 4, hi = 0x8F;
    } else {
      return false;
    }
    if (i + need > n) return false;
    if (need >= 2 && !in(at(i + 1), lo, hi)) return false;
    for (std::size_t k = 2; k < need; k++)
      if (!in(at(i + k), 0x80, 0xBF)) return false;
    if (b == 0xEF && at(i + 1) == 0xBF && (at(i + 2) == 0xBE || at(i + 2) == 0xBF)) return false;
    i += need;
  }
  return true;
}

std::u16string library_decode(const std::string& line) {
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wdeprecated-declarations"
  std::wstring_convert<std::codecvt_utf8_utf16<char16_t>, char16_t> conv;
  return conv.from_bytes(line);
#pragma clang diagnostic pop
}

void fail(const char* what, const std::string& line, const std::u16string& want, const std::u16string& got) {
  std::fprintf(stderr, "%s: line of %zu bytes, expected %zu units, got %zu\n", what, line.size(), want.size(),
               got.size());
  for (std::size_t k = 0; k < want.size() || k < got.size(); k++) {
    unsigned w = k < want.size() ? want[k] : 0, g = k < got.size() ? got[k] : 0;
    if (w != g) {
      std::fprintf(stderr, "  first difference at unit %zu: %04X vs %04X\n", k, w, g);
      break;
    }
  }
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string line(reinterpret_cast<const char*>(data), size);
  std::u16string got = rt::utf8_to_utf16_marked(line);
  std::u16string want = model_decode(line);
  if (got != want) fail("decoder differs from the model", line, want, got);
  if (well_formed(line)) {
    std::u16string lib = library_decode(line);
    if (got != lib) fail("decoder differs from the standard library on well-formed input", line, lib, got);
  }
  return 0;
}
