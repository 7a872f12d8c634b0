// The one converter between UTF-8 bytes and the UTF-16 strings the kit's
// paths are held in. Two ways to decode, for the two kinds of text that
// arrive as bytes:
//  - exact: a byte that is no part of valid UTF-8 becomes the lone surrogate
//    U+DC00 + byte, which the encoder turns back into that byte, so that any
//    byte string survives the round trip and names the same file;
//  - marked: the folder lines' own decoding, where a malformed sequence gives
//    one "?" for the bytes it claims (see utf8.cc).
// One code point at a time is in runtime/utf8_encode.h.
#pragma once

#include <string>

namespace rt {

std::u16string utf8_to_utf16_exact(const std::string& s);
std::u16string utf8_to_utf16_marked(const std::string& s);

// What the encoder writes for a surrogate that has no partner.
enum class LoneSurrogate {
  BYTE_OR_QUESTION_MARK,      // U+DC80..U+DCFF: the byte it stands for; any other: "?"
  BYTE_OR_REPLACEMENT,        // U+DC80..U+DCFF: the byte it stands for; any other: U+FFFD
  REPLACEMENT,                // always U+FFFD (a Windows name, where no byte is escaped)
};

std::string utf16_to_utf8(const std::u16string& s, LoneSurrogate lone);

}  // namespace rt
