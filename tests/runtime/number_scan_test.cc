// The number scanner on bytes in memory: the fast paths for plain decimals
// (the one-word path of up to ten digits and the longer plain path) must
// read every token they take exactly as the full scanner reads it.
#include "runtime/number_scan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using rt::scan::Limits;
using rt::scan::Scan;

// Tokens near the places where the fast path decides: one digit, 8 and 16
// digits (its word boundaries), 19 and 20 digits (its limit), the limits of
// both widths, signs, leading zeros and bytes that are not digits.
std::string random_token(std::mt19937& gen) {
  static const std::string alphabet = "0123456789012345678901234567899999+-$x%&aF:/\x1a";
  static const int lengths[] = {1, 2, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21};
  std::string t;
  const int len = lengths[gen() % (sizeof lengths / sizeof lengths[0])];
  for (int i = 0; i < len; i++) t += alphabet[gen() % alphabet.size()];
  if (gen() % 3 == 0) t[0] = "+-"[gen() % 2];
  return t;
}

TEST(NumberScan, FastPathReadsAsTheFullScanner) {
  const std::vector<std::string> fixed = {
      "0", "-0", "+7", "2147483647", "2147483648", "-2147483648", "-2147483649", "4294967295",
      "9223372036854775807", "9223372036854775808", "-9223372036854775808", "-9223372036854775809",
      "18446744073709551615", "18446744073709551616", "99999999999999999999", "1234567812345678",
      "12345678123456789", "00", "01", "-", "+", "1-", "12:"};
  std::mt19937 gen(20261221);
  std::vector<std::string> tokens = fixed;
  for (int i = 0; i < 200000; i++) tokens.push_back(random_token(gen));
  int taken = 0;
  for (const std::string& t : tokens) {
    for (const Limits* lim : {&rt::scan::LIMITS_32, &rt::scan::LIMITS_64}) {
      // The token, its ending blank, then more bytes of the buffer (which
      // the fast path may look at but must not take).
      std::vector<std::uint8_t> buf(t.begin(), t.end());
      buf.push_back(' ');
      buf.resize(buf.size() + gen() % 24, '7');
      const std::uint8_t* p = buf.data();
      const std::uint8_t* end = p + t.size() + 1;
      Scan word{nullptr, false, 0};
      if (rt::scan::scan_short(p, end, p + buf.size(), *lim, &word)) {
        const Scan full = rt::scan::scan_number(p, end, *lim);
        ASSERT_TRUE(full.ok) << t;
        ASSERT_EQ(word.end - p, full.end - p) << t;
        ASSERT_EQ(word.value, full.value) << t;
        EXPECT_FALSE(rt::scan::scan_short(p, full.end, p + buf.size(), *lim, &word)) << t;
      }
      const Scan plain = rt::scan::scan_plain(p, end, p + buf.size(), *lim);
      if (plain.end == nullptr) continue;
      taken++;
      const Scan full = rt::scan::scan_number(p, end, *lim);
      ASSERT_EQ(plain.end - p, full.end - p) << t;
      ASSERT_EQ(plain.ok, full.ok) << t;
      if (full.ok) {
        ASSERT_EQ(plain.value, full.value) << t;
      }
      // A token that reaches the end of what was read may go on after the
      // next refill, even when a stale blank follows it in the buffer.
      EXPECT_EQ(rt::scan::scan_plain(p, full.end, p + buf.size(), *lim).end, nullptr) << t;
    }
  }
  // The fast path must have taken a real share of the tokens.
  EXPECT_GT(taken, 20000);
}

// The one-go path of scan_short at the places where it can go wrong: 9 to
// 16 digits (the second word), the 32-bit limits on ten digits, leading
// zeros and signs before a second word, and a buffer that ends 8 to 16
// bytes after the first digit (the one-word form near the end, which takes
// up to eight digits and must decline more). Each row is scanned with every room from
// the token's own length to 24 bytes; wherever scan_short takes the token,
// it must read it as scan_number does, and `taken` says where it must.
TEST(NumberScan, OneGoPathAtItsWordsAndTheBufferEnd) {
  const struct {
    const char* token;
    bool taken_32;  // taken with 16 bytes of room (or more), 32-bit limits
    bool taken_64;
  } cases[] = {
      {"123456789", true, true},           {"1234567890", true, true},
      {"2147483647", true, true},          {"2147483648", false, true},
      {"-2147483648", true, true},         {"-2147483649", false, true},
      {"+2147483647", true, true},         {"4294967295", false, true},
      {"9999999999", false, true},         {"12345678901", false, true},
      {"123456789012345", false, true},    {"1234567890123456", false, false},
      {"0123456789", false, false},        {"-0123456789", false, false},
      {"12345678", true, true},            {"-12345678", true, true},
      {"1234567", true, true},             {"0", true, true},
      {"-0", true, true},                  {"123456789x", false, false},
      {"12345678:", false, false},         {"--12345678", false, false},
  };
  for (const auto& c : cases) {
    const std::string t = c.token;
    for (const Limits* lim : {&rt::scan::LIMITS_32, &rt::scan::LIMITS_64}) {
      const bool want = lim == &rt::scan::LIMITS_32 ? c.taken_32 : c.taken_64;
      for (std::size_t room = t.size() + 1; room <= 24; room++) {
        // The token, its blank, then digits up to the end of the buffer
        // (`room` bytes in all), which must decide nothing.
        std::vector<std::uint8_t> buf(t.begin(), t.end());
        buf.push_back(' ');
        buf.resize(room, '9');
        const std::uint8_t* p = buf.data();
        const std::uint8_t* end = p + t.size() + 1;
        const std::size_t digits_room = room - (t[0] == '-' || t[0] == '+');
        Scan word{nullptr, false, 0};
        const bool taken = rt::scan::scan_short(p, end, p + room, *lim, &word);
        if (digits_room >= 16) {
          EXPECT_EQ(taken, want) << t << " room " << room;
        }
        if (!taken) continue;
        const Scan full = rt::scan::scan_number(p, end, *lim);
        ASSERT_TRUE(full.ok) << t << " room " << room;
        EXPECT_EQ(word.end, full.end) << t << " room " << room;
        EXPECT_EQ(word.value, full.value) << t << " room " << room;
        // Ending at the end of what was read, it is never taken.
        EXPECT_FALSE(rt::scan::scan_short(p, end - 1, p + room, *lim, &word)) << t << " room " << room;
      }
    }
  }
}

// digits_and_blanks, the bulk reader's step, against a count byte by byte:
// runs of digits and blanks (byte 26 and other bytes among them) at every
// place in a small buffer, up to its last byte, where the sixteen bytes are
// taken from the buffer's last sixteen.
TEST(NumberScan, DigitsAndBlanksAtEveryPlace) {
  const char* const pieces[] = {"1234567890 \r\n7", "12 5", "9\t\t\t\t\t\t\t\t\t\t8", "0 \x1a 3", "123456789012345678",
                                "42x 1", "7\r\n", "  5", "1234567 \x01 8", "99999999 9"};
  for (const char* piece : pieces) {
    const std::string text = piece;
    for (std::size_t size = 16; size <= 32; size += 16) {
      for (std::size_t at = 0; at < size; at++) {
        std::vector<std::uint8_t> buf(size, '5');
        for (std::size_t i = 0; i < text.size() && at + i < size; i++) buf[at + i] = static_cast<std::uint8_t>(text[i]);
        const std::uint8_t* p = buf.data() + at;
        const std::uint8_t* buf_end = buf.data() + size;
        std::uint64_t value = 0;
        unsigned next = 0;
        const unsigned c = rt::scan::digits_and_blanks(p, buf_end, &value, &next);
        // The same by bytes, bytes past the buffer counting as neither.
        const auto byte = [&](std::size_t i) -> int { return p + i < buf_end ? p[i] : 0xFF; };
        unsigned want_c = 0;
        std::uint64_t want_value = 0;
        while (want_c < 16 && byte(want_c) >= '0' && byte(want_c) <= '9') want_value = want_value * 10 + (byte(want_c++) - '0');
        unsigned want_next = want_c;
        while (want_next < 16 && byte(want_next) <= 32 && byte(want_next) != 26) want_next++;
        const std::string where = text + " at " + std::to_string(at) + " of " + std::to_string(size);
        ASSERT_EQ(c, want_c) << where;
        if (c < 16) {
          EXPECT_EQ(value, want_value) << where;
          EXPECT_EQ(next, want_next) << where;
        }
      }
    }
  }
}

// window_decimal, the inline step of READINT and READINT64, against the full scanner on sixteen
// bytes: random windows of blanks (byte 26 among them), signs, digits and
// other bytes, and every 32-bit limit and length of plain token at every
// place, each with every count of bytes held from 0 to 17, read from the
// window's start and from a later byte (with digits before it). Where it takes
// a token, the full scanner must read the same token to the same value;
// where the token is plain (1 to 10 digits, no leading zero, within the
// limit) and lies whole before the end of the window and of what is held,
// it must take it.
TEST(NumberScan, WindowReadsAsTheFullScanner) {
  std::mt19937 gen(20270104);
  std::vector<std::string> windows;
  static const char bytes[] = "0123456789012345678901234567890123456789  \r\n\t-+-\x1a\x00x$:\xa1\xff";
  const std::string alphabet(bytes, sizeof bytes - 1);
  for (int i = 0; i < 300000; i++) {
    std::string w(16, ' ');
    for (char& c : w) c = alphabet[gen() % alphabet.size()];
    windows.push_back(w);
  }
  for (const char* t : {"2147483647", "2147483648", "-2147483648", "-2147483649", "+2147483647", "9999999999",
                        "1000000000", "123456789", "12345678", "1", "0", "-0", "+0", "00", "-", "+", "01234"}) {
    for (std::size_t at = 0; at < 16; at++) {
      std::string w = std::string(at, ' ') + t + " 77777777777777777";
      windows.push_back(w.substr(0, 16));
      w = std::string(at, at % 2 ? '\n' : '\t') + t + "\r\n";
      windows.push_back((w + std::string(16, '5')).substr(0, 16));
    }
  }
  long taken = 0;
  for (std::size_t k = 0; k < windows.size(); k++) {
    const std::string& w = windows[k];
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(w.data());
    for (std::uint32_t avail = 0; avail <= 17; avail++) {
      for (const unsigned from : {0u, static_cast<unsigned>(k % 17)}) {
      const std::uint32_t held = avail < 16 ? avail : 16;
      std::uint32_t b = from;
      while (b < held && p[b] <= 32 && p[b] != 26) b++;
      std::uint32_t e = b;
      while (e < held && p[e] > 32) e++;
      const bool whole = b < held && e < held;  // the token and the byte that ends it
      bool plain = false, plain64 = false;
      Scan full{nullptr, false, 0};
      if (whole) {
        full = rt::scan::scan_number(p + b, p + e, rt::scan::LIMITS_32);
        const std::uint32_t s = b + (p[b] == '-' || p[b] == '+');
        plain64 = s < e && e - s <= 10 && (e - s == 1 || p[s] != '0');
        for (std::uint32_t i = s; i < e; i++) plain64 = plain64 && p[i] >= '0' && p[i] <= '9';
        plain = plain64 && full.ok;
      }
      std::uint64_t value = 0;
      std::uint32_t stop = 0;
      const bool took = rt::scan::window_decimal(p, from, avail, rt::scan::LIMITS_32, &value, &stop);
      const std::string where = "window [" + w + "] from " + std::to_string(from) + " holding " + std::to_string(avail);
      if (RT_SCAN_WINDOW) {
        ASSERT_EQ(took, plain) << where;
      }
      // The 64-bit limits take every plain token of ten digits.
      std::uint64_t value64 = 0;
      std::uint32_t stop64 = 0;
      const bool took64 = rt::scan::window_decimal(p, from, avail, rt::scan::LIMITS_64, &value64, &stop64);
      if (RT_SCAN_WINDOW) {
        ASSERT_EQ(took64, plain64) << where;
      }
      if (took64) {
        const Scan full64 = rt::scan::scan_number(p + b, p + e, rt::scan::LIMITS_64);
        ASSERT_TRUE(full64.ok) << where;
        ASSERT_EQ(stop64, e) << where;
        ASSERT_EQ(value64, full64.value) << where;
      }
      if (!took) continue;
      taken++;
      ASSERT_TRUE(whole && full.ok) << where;
      ASSERT_EQ(stop, e) << where;
      ASSERT_EQ(value, full.value) << where;
      }
    }
  }
  if (RT_SCAN_WINDOW) {
    EXPECT_GT(taken, 100000);
  }
}

}  // namespace
