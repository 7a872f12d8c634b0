// A slow model of the reading rules of the text files, written from the rules
// alone: the whole input is one string and a position in it, with no buffer.
// The fuzz targets use it to predict what the real reader, and the programs
// built on it, must do with any input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace model {

enum Op { OP_READINT, OP_READINT64, OP_SKIPLINE, OP_READSTR, OP_READEND };

struct Outcome {
  std::int64_t value = 0;
  std::string text;
  std::uint16_t code = 0;  // pending after the op
};

struct Model {
  std::string s;
  std::size_t p = 0;
  bool ctrl_z = true;
  std::uint16_t pending = 0;

  bool exhausted() const { return p >= s.size(); }
  bool at_ctrl_z() const { return !exhausted() && ctrl_z && s[p] == 26; }
  bool at_eof() const { return exhausted() || at_ctrl_z(); }
  unsigned char next() const { return static_cast<unsigned char>(s[p]); }

  // Returns false for "end of file at once".
  bool skip_blanks() {
    if (at_eof()) return false;
    while (!at_eof() && next() <= 32) p++;
    return true;
  }

  std::string take_token() {
    std::string t;
    while (!at_eof() && next() > 32 && t.size() < 255) t += s[p++];
    return t;
  }

  // The number syntax. Returns false for a malformed or out-of-range token.
  static bool parse(const std::string& t, int bits, std::uint64_t* out) {
    std::size_t i = 0;
    bool neg = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
      neg = t[i] == '-';
      i++;
    }
    unsigned base = 10;
    if (i < t.size()) {
      char c = t[i];
      if (c == '$' || c == 'x' || c == 'X') {
        base = 16;
        i += 1;
      } else if (c == '0' && i + 1 < t.size() && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
        base = 16;
        i += 2;
      } else if (c == '%') {
        base = 2;
        i += 1;
      } else if (c == '&') {
        base = 8;
        i += 1;
      }
    }
    while (i + 1 < t.size() && t[i] == '0') i++;
    if (i >= t.size()) return false;

    unsigned __int128 limit;
    if (base == 10) {
      limit = (static_cast<unsigned __int128>(1) << (bits - 1)) - (neg ? 0 : 1);
    } else {
      limit = (static_cast<unsigned __int128>(1) << bits) - 1;
    }
    unsigned __int128 mag = 0;
    bool too_big = false;
    for (; i < t.size(); i++) {
      char c = t[i];
      unsigned d;
      if (c >= '0' && c <= '9') {
        d = static_cast<unsigned>(c - '0');
      } else if (c >= 'A' && c <= 'F') {
        d = static_cast<unsigned>(c - 'A' + 10);
      } else if (c >= 'a' && c <= 'f') {
        d = static_cast<unsigned>(c - 'a' + 10);
      } else {
        return false;
      }
      if (d >= base) return false;
      if (!too_big) {
        mag = mag * base + d;
        if (mag > limit) too_big = true;
      }
    }
    if (too_big) return false;
    std::uint64_t m = static_cast<std::uint64_t>(mag);
    *out = neg ? (~m + 1) : m;  // two's complement, truncated to `bits` by the caller
    return true;
  }

  Outcome read_number(int bits) {
    Outcome o;
    if (pending) {
      o.code = pending;
      return o;
    }
    bool empty_token_is_malformed = bits == 64;
    if (!skip_blanks()) {
      if (bits == 32) return o;
    } else if (at_eof()) {
      if (bits == 32 || exhausted()) return o;
    } else {
      std::string t = take_token();
      std::uint64_t v = 0;
      if (!parse(t, bits, &v)) {
        o.code = pending = 106;
        return o;
      }
      o.value = bits == 32 ? static_cast<std::int32_t>(static_cast<std::uint32_t>(v))
                           : static_cast<std::int64_t>(v);
      return o;
    }
    if (empty_token_is_malformed) o.code = pending = 106;
    return o;
  }

  Outcome skipline() {
    Outcome o;
    o.code = pending;
    if (pending || at_eof()) return o;
    for (;;) {
      char b = s[p++];
      if (b == 10) break;
      if (exhausted() || at_ctrl_z()) break;
      if (b == 13) {
        if (next() == 10) p++;
        break;
      }
    }
    return o;
  }

  Outcome readstr() {
    Outcome o;
    o.code = pending;
    if (pending) return o;
    while (!at_eof() && next() != 10 && next() != 13) o.text += s[p++];
    return o;
  }

  Outcome run(Op op) {
    switch (op) {
      case OP_READINT: return read_number(32);
      case OP_READINT64: return read_number(64);
      case OP_SKIPLINE: return skipline();
      case OP_READSTR: return readstr();
      case OP_READEND: break;
    }
    Outcome o;
    o.code = pending;
    return o;
  }
};

}  // namespace model
