// The number scanner of the text files: the syntax and value of one token
// that lies whole in memory. Internal to the run-time library; it reads
// nothing but the bytes it is given, so a test can drive it directly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__SIZEOF_INT128__)
#include <emmintrin.h>
#define RT_SCAN_WINDOW 1
#else
#define RT_SCAN_WINDOW 0
#endif

namespace rt {
namespace scan {

struct DigitTable {
  std::uint8_t value[256];
  DigitTable() {
    for (int c = 0; c < 256; c++) value[c] = 99;
    for (int c = '0'; c <= '9'; c++) value[c] = static_cast<std::uint8_t>(c - '0');
    for (int c = 'A'; c <= 'F'; c++) value[c] = static_cast<std::uint8_t>(c - 'A' + 10);
    for (int c = 'a'; c <= 'f'; c++) value[c] = static_cast<std::uint8_t>(c - 'a' + 10);
  }
};
const DigitTable DIGITS;

struct Limits {
  std::uint64_t decimal_positive;
  std::uint64_t decimal_negative;
  std::uint64_t other_bases;
};

const Limits LIMITS_32 = {2147483647u, 2147483648u, 4294967295u};
const Limits LIMITS_64 = {9223372036854775807u, 9223372036854775808u, 18446744073709551615u};

struct Scan {
  const std::uint8_t* end;  // where the token ended
  bool ok;
  std::uint64_t value;  // modulo 2^64; the caller narrows it to its width
};

// The one number scanner of both widths. The token runs from p to the first
// byte below 33 or to `limit`, whichever comes first; it is read as: sign,
// base prefix, leading zeros (never the last character), at least one digit
// of the base, the magnitude within the limit of the width. Anything else
// makes it malformed; the whole token is passed over either way.
// (Inlined into its callers: a Scan returned through memory costs a stall
// on every number.)
__attribute__((always_inline)) inline Scan scan_number(const std::uint8_t* p, const std::uint8_t* limit, const Limits& lim) {
  bool negative = p < limit && *p == '-';
  if (p < limit && (*p == '+' || *p == '-')) p++;
  unsigned base = 10;
  if (p < limit) {
    std::uint8_t c = *p;
    if (c == '$' || c == 'x' || c == 'X') {
      base = 16;
      p++;
    } else if (c == '0' && p + 1 < limit && (p[1] == 'x' || p[1] == 'X')) {
      base = 16;
      p += 2;
    } else if (c == '%') {
      base = 2;
      p++;
    } else if (c == '&') {
      base = 8;
      p++;
    }
  }
  while (p + 1 < limit && *p == '0' && p[1] > 32) p++;
  bool ok = p < limit && *p > 32;
  std::uint64_t max = base != 10 ? lim.other_bases : negative ? lim.decimal_negative : lim.decimal_positive;
  // Up to `safe` digits cannot pass 2^64 - 1: they are summed unchecked and
  // compared with the limit once; base 10 is written out so that its
  // multiplication is by a constant.
  std::size_t safe = base == 10 ? 19 : base == 16 ? 16 : base == 8 ? 21 : 64;
  const std::uint8_t* safe_end = static_cast<std::size_t>(limit - p) > safe ? p + safe : limit;
  std::uint64_t m = 0;
  unsigned d = 0;
  if (base == 10) {
    while (p < safe_end && (d = static_cast<unsigned>(*p) - '0') <= 9) {
      m = m * 10 + d;
      p++;
    }
  } else {
    while (p < safe_end && (d = DIGITS.value[*p]) < base) {
      m = m * base + d;
      p++;
    }
  }
  if (m > max) ok = false;
  // A longer run checks every step: m * base + d stays within the limit
  // unless m is past max / base, or equal to it with d past max % base.
  if (ok && p == safe_end && p < limit && DIGITS.value[*p] < base) {
    std::uint64_t cutoff = max / base;
    unsigned cutlim = static_cast<unsigned>(max % base);
    while (ok && p < limit && (d = DIGITS.value[*p]) < base) {
      if (m > cutoff || (m == cutoff && d > cutlim)) ok = false;
      m = m * base + d;
      p++;
    }
  }
  if (p < limit && *p > 32) {
    ok = false;
    while (p < limit && *p > 32) p++;
  }
  return Scan{p, ok, negative ? 0 - m : m};
}

// ---- the fast path of the number scanner ------------------------------------
//
// A plain decimal token: an optional sign, a first digit 1..9 (or a lone 0),
// at most 19 digits, ended by a blank that lies inside the buffer. Such a
// token needs no refill, no prefix and no leading-zero handling, and its
// magnitude cannot pass 2^64 - 1, so one compare with the limit decides it.
// Anything else (base prefixes, leading zeros, longer runs, other bytes, a
// token that reaches the end of the buffer) is left to scan_number.

// The value of the k (0..8) digits whose values are the low k bytes of v,
// first digit lowest: eight digits at a time, without a loop.
inline std::uint64_t digits_value(std::uint64_t v, unsigned k) {
  const unsigned shift = 4 * (8 - k);
  v = (v << shift) << shift;  // the digits to the top, zeros (leading zeros) below; k = 0 gives 0
  v = v * 10 + (v >> 8);
  return (((v & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
          (((v >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
         32;
}

// The number of leading bytes of v (less '0' in each byte) that are digits,
// 0..8: the first byte that is not a digit gets its high bit set, a byte
// below '0' by its borrow, one above '9' by the carry of adding 0x76.
// Borrows and carries only move towards later bytes.
inline unsigned digit_count(std::uint64_t v) {
  const std::uint64_t not_digit = (v | (v + 0x7676767676767676ull)) & 0x8080808080808080ull;
  return not_digit == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(not_digit)) >> 3;
}

// The word-at-a-time scanning reads eight bytes as one number, first byte
// lowest: on a processor that stores them the other way round, only the
// byte-at-a-time loops run.
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
const bool SWAR_WORDS = true;
#else
const bool SWAR_WORDS = false;
#endif

const std::uint64_t POWERS_OF_10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};
const std::uint64_t DIGIT_ZEROS = 0x3030303030303030ull;

// The leading digits at p, read from two words without a loop: their
// number (0..16) and their value. Sixteen bytes at p must be readable; the
// bytes after the first that is not a digit decide nothing.
__attribute__((always_inline)) inline unsigned word_digits(const std::uint8_t* p, std::uint64_t* value) {
  std::uint64_t w1, w2;
  std::memcpy(&w1, p, 8);
  std::memcpy(&w2, p + 8, 8);
  const std::uint64_t v1 = w1 - DIGIT_ZEROS;
  const unsigned n1 = digit_count(v1);
  if (n1 < 8) {
    *value = digits_value(v1, n1);
    return n1;
  }
  const std::uint64_t v2 = w2 - DIGIT_ZEROS;
  const unsigned n2 = digit_count(v2);
  *value = digits_value(v1, 8) * POWERS_OF_10[n2] + digits_value(v2, n2);
  return 8 + n2;
}

// The bytes of w (eight bytes, the first lowest) that are not blanks, bytes
// 0..32 other than 26, as the high bit of each: a byte above 32 has it set,
// itself or after adding 0x5F; a byte 26 becomes zero under the xor and has
// it set by the borrow. Carries and borrows only start at a byte that is
// not a blank and only move towards later bytes, so every bit up to the
// first such byte after any run of digits and blanks is exact.
inline std::uint64_t not_blank_bytes(std::uint64_t w) {
  const std::uint64_t above_32 = w | (w + 0x5F5F5F5F5F5F5F5Full);
  const std::uint64_t z = w ^ 0x1A1A1A1A1A1A1A1Aull;
  const std::uint64_t is_26 = (z - 0x0101010101010101ull) & ~z;
  return (above_32 | is_26) & 0x8080808080808080ull;
}

// The number of leading bytes of w that are blanks, 0..8.
inline unsigned blank_count(std::uint64_t w) {
  const std::uint64_t not_blank = not_blank_bytes(w);
  return not_blank == 0 ? 8 : static_cast<unsigned>(__builtin_ctzll(not_blank)) >> 3;
}

// The sixteen bytes from p as two words, first byte lowest, when fewer than
// sixteen lie before `buf_end` too: then from the last sixteen bytes before
// it (which must be readable), moved down, with bytes 0xFF (neither digits
// nor blanks) in place of those at and past buf_end.
inline void sixteen_bytes(const std::uint8_t* p, const std::uint8_t* buf_end, std::uint64_t* w1, std::uint64_t* w2) {
  if (buf_end - p >= 16) {
    std::memcpy(w1, p, 8);
    std::memcpy(w2, p + 8, 8);
    return;
  }
  std::uint64_t lo, hi;
  std::memcpy(&lo, buf_end - 16, 8);
  std::memcpy(&hi, buf_end - 8, 8);
  const unsigned skip = static_cast<unsigned>(16 - (buf_end - p));  // 1..16 bytes before p
  if (skip < 8) {
    *w1 = (lo >> (8 * skip)) | (hi << (64 - 8 * skip));
    *w2 = (hi >> (8 * skip)) | (~0ull << (64 - 8 * skip));
  } else {
    *w1 = skip == 8 ? hi : skip < 16 ? (hi >> (8 * skip - 64)) | (~0ull << (128 - 8 * skip)) : ~0ull;
    *w2 = ~0ull;
  }
}

// A run of digits at p and the blanks after it, from the sixteen bytes at p
// (as sixteen_bytes gives them, so that p may lie anywhere before
// `buf_end`): the number of digits (0..16) and their value (as
// word_digits), and in *next the place of the first byte after the digits
// and their blanks that is not a blank, c..16 (c: the digits are not
// followed by a blank; 16: the blanks reach past the sixteen bytes). A run
// of numbers is read from one load a number this way, with no second load
// that waits on where the digits end.
__attribute__((always_inline)) inline unsigned digits_and_blanks(const std::uint8_t* p, const std::uint8_t* buf_end,
                                                                 std::uint64_t* value, unsigned* next) {
  std::uint64_t w1, w2;
  sixteen_bytes(p, buf_end, &w1, &w2);
  const std::uint64_t v1 = w1 - DIGIT_ZEROS;
  const std::uint64_t nd1 = (v1 | (v1 + 0x7676767676767676ull)) & 0x8080808080808080ull;
  if (nd1 != 0) {
    const unsigned c = static_cast<unsigned>(__builtin_ctzll(nd1)) >> 3;
    *value = digits_value(v1, c);
    const std::uint64_t after = not_blank_bytes(w1) & (~0ull << (8 * c));
    if (after != 0) {
      *next = static_cast<unsigned>(__builtin_ctzll(after)) >> 3;
    } else {
      const std::uint64_t nb2 = not_blank_bytes(w2);
      *next = nb2 != 0 ? 8 + (static_cast<unsigned>(__builtin_ctzll(nb2)) >> 3) : 16;
    }
    return c;
  }
  const std::uint64_t v2 = w2 - DIGIT_ZEROS;
  const unsigned n2 = digit_count(v2);
  *value = digits_value(v1, 8) * POWERS_OF_10[n2] + digits_value(v2, n2);
  const std::uint64_t after = n2 < 8 ? not_blank_bytes(w2) & (~0ull << (8 * n2)) : 0;
  *next = after != 0 ? 8 + (static_cast<unsigned>(__builtin_ctzll(after)) >> 3) : 16;
  return 8 + n2;
}

// Digits from p, at most 19, when they end before `end` (a refill might
// continue them otherwise): their value and where they end. Sixteen bytes
// are looked at in one go while they lie inside the buffer (`buf_end`), so
// that runs of up to 15 digits take no branch on their length; bytes past
// `end` may be looked at but decide nothing.
__attribute__((always_inline)) inline bool decimal_run(const std::uint8_t* p, const std::uint8_t* end,
                                                       const std::uint8_t* buf_end, std::uint64_t* value,
                                                       const std::uint8_t** stop) {
  std::uint64_t m = 0;
  unsigned n = 0;
  if (SWAR_WORDS && buf_end - p >= 16) {
    n = word_digits(p, &m);
    if (n == 16) {  // 16 or more digits: the rest one by one, up to 19 in all
      while (n < 20 && p + n < buf_end && static_cast<unsigned>(p[n]) - '0' <= 9) m = m * 10 + (p[n++] - '0');
      if (n > 19) return false;
    }
  } else {
    while (n < 20 && p + n < buf_end && static_cast<unsigned>(p[n]) - '0' <= 9) m = m * 10 + (p[n++] - '0');
    if (n > 19) return false;
  }
  if (p + n >= end) return false;
  *value = m;
  *stop = p + n;
  return true;
}

// The commonest plain token, read in one go: an optional sign, 1 to 15
// digits (a first digit 1..9 or a lone 0) and a blank after them before
// `end`, its magnitude within the decimal limit of the width. True with
// *scan filled in for such a token; false, with *scan untouched, for
// anything else (a longer run, a value past the limit, a token that a
// refill might continue), which scan_plain or scan_number then reads.
// Sixteen bytes from the first digit must lie inside the buffer
// (`buf_end`), or eight for a token of up to eight digits; bytes past `end`
// may be looked at but decide nothing.
__attribute__((always_inline)) inline bool scan_short(const std::uint8_t* p, const std::uint8_t* end,
                                                      const std::uint8_t* buf_end, const Limits& lim, Scan* scan) {
  if (!SWAR_WORDS) return false;
  const bool negative = *p == '-';
  const std::uint8_t* q = p + (*p == '-' || *p == '+');
  std::uint64_t m;
  unsigned c;
  if (buf_end - q >= 16) {
    c = word_digits(q, &m);
  } else if (buf_end - q >= 8) {  // near the end of the buffer: one word, up to eight digits
    std::uint64_t w;
    std::memcpy(&w, q, 8);
    const std::uint64_t v = w - DIGIT_ZEROS;
    c = digit_count(v);  // 8 may be followed by more digits: the byte after them decides
    m = digits_value(v, c);
  } else {
    return false;
  }
  if (c - 1 >= 15 || (c > 1 && *q == '0')) return false;
  if (q + c >= end || q[c] > 32) return false;
  if (m > (negative ? lim.decimal_negative : lim.decimal_positive)) return false;
  *scan = Scan{q + c, true, negative ? 0 - m : m};
  return true;
}

// Scans a plain decimal token at p, before `end` (Scan::end is nullptr when
// it is not one).
__attribute__((always_inline)) inline Scan scan_plain(const std::uint8_t* p, const std::uint8_t* end,
                                                     const std::uint8_t* buf_end, const Limits& lim) {
  Scan s{nullptr, false, 0};
  const bool negative = *p == '-';
  if (*p == '-' || *p == '+') p++;
  if (p >= end) return s;
  std::uint64_t m = 0;
  const std::uint8_t* q = nullptr;
  const unsigned first = static_cast<unsigned>(*p) - '0';
  if (p + 1 < end && p[1] <= 32 && first <= 9) {  // one digit, the commonest short token
    m = first;
    q = p + 1;
  } else if (first - 1 > 8 || !decimal_run(p, end, buf_end, &m, &q)) {
    return s;
  }
  if (*q > 32) return s;
  s.end = q;
  s.ok = m <= (negative ? lim.decimal_negative : lim.decimal_positive);
  s.value = negative ? 0 - m : m;
  return s;
}

// ---- READINT's own path: one sixteen-byte window --------------------------
//
// The commonest READINT and READINT64, decided from the sixteen bytes at p
// in one go, the read starting `from` (0..16) bytes into them (bytes before
// it decide nothing): blanks (bytes 0..32 but 26), an optional sign, 1 to 10 digits
// (a first digit 1..9 or a lone 0), a byte 0..32 after them, all within
// the sixteen bytes and before p + avail (what the buffer holds), the
// magnitude within the decimal limit of the width. True with the value
// (modulo 2^64, as Scan::value) and, in *stop, the place of the byte after
// the digits (1..15 bytes from p, past `from`); false for anything else (the caller then
// reads it as the exact scanner does). Sixteen bytes at p must be readable;
// those at and past p + avail decide nothing.
//
// Every place is found from byte masks of the whole window at once, so that
// where the token ends, which the next read waits on, takes a few steps
// after the load; the value is worked out beside it. Where the window masks
// are not available (no SSE2, or no 128-bit integer), it declines every
// token, and the caller's general path reads as before.
__attribute__((always_inline)) inline bool window_decimal(const std::uint8_t* p, unsigned from, std::uint32_t avail,
                                                          const Limits& lim, std::uint64_t* value,
                                                          std::uint32_t* stop) {
#if RT_SCAN_WINDOW
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i below_33 = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(32)), x);
  const __m128i d = _mm_sub_epi8(x, _mm_set1_epi8('0'));
  const __m128i digit = _mm_cmpeq_epi8(_mm_min_epu8(d, _mm_set1_epi8(9)), d);
  const unsigned low = static_cast<unsigned>(_mm_movemask_epi8(below_33));
  const unsigned ctrl_z = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(26))));
  const unsigned digits = static_cast<unsigned>(_mm_movemask_epi8(digit));
  const unsigned zeros = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('0'))));
  const unsigned minus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('-'))));
  const unsigned plus = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('+'))));
  // The token's first byte (16: only blanks), and the byte below 33 that
  // ends it (16: none in the window). Bits 16 and up stand for the bytes
  // past the window.
  const unsigned b = static_cast<unsigned>(__builtin_ctz(~(low & ~ctrl_z) & (~0u << from)));
  const unsigned e = static_cast<unsigned>(__builtin_ctz((low & (~0u << b)) | 0x10000u));
  const bool negative = (minus >> b) & 1;
  const unsigned s = b + (((minus | plus) >> b) & 1);  // the first digit
  const unsigned c = e - s;                            // the number of digits
  const unsigned range = (~0u << s) & ~(~0u << e);
  if (e >= 16 || e >= avail || c - 1 >= 10 || (digits & range) != range || (c > 1 && ((zeros >> s) & 1)))
    return false;
  // The digits' values, zeros elsewhere, moved up so that the last digit is
  // the window's byte 15: bytes 8..15 are the last eight, 6 and 7 the two
  // before them (zeros where there are fewer digits).
  const __m128i v = _mm_and_si128(d, digit);
  const std::uint64_t w0 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(v));
  const std::uint64_t w1 = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(v, v)));
  unsigned __int128 t = ((static_cast<unsigned __int128>(w1) << 64) | w0) << (8 * (16 - e));
  // Bytes before `from` may hold digits of an earlier token.
  if (from != 0) t &= ~static_cast<unsigned __int128>(0) << (8 * (16 - c));
  std::uint64_t h = static_cast<std::uint64_t>(t >> 64);
  const std::uint64_t l = static_cast<std::uint64_t>(t);
  h = h * 10 + (h >> 8);
  h = (((h & 0x000000FF000000FFull) * (100 + (1000000ull << 32))) +
       (((h >> 16) & 0x000000FF000000FFull) * (1 + (10000ull << 32)))) >>
      32;
  const std::uint64_t m = h + (((l >> 48) & 0xFF) * 10 + (l >> 56)) * 100000000ull;
  // The sign added as a number, so that the test does not branch on it
  // (half the numbers of a file may be negative, in no order): each width's
  // negative limit is its positive one plus one.
  if (m > lim.decimal_positive + static_cast<std::uint64_t>(negative)) return false;
  *value = negative ? 0 - m : m;
  *stop = e;
  return true;
#else
  (void)p;
  (void)from;
  (void)avail;
  (void)lim;
  (void)value;
  (void)stop;
  return false;
#endif
}

}  // namespace scan
}  // namespace rt
