/*
 * Pins down how the runtime turns bytes into UTF-16 and back. The marked decoding loses
 * information: malformed input mostly becomes '?', with a few odd results that the first table
 * fixes. The exact decoding loses nothing, so its cases are checked in both directions, followed
 * by a round trip of all two-byte strings. The last test feeds one string with unpaired surrogates
 * to the encoder under three policies.
 */
#include "runtime/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Utf8Case {
  const char* what;
  std::string bytes;
  std::u16string wide;
};

std::string cont(int n) { return std::string(static_cast<std::size_t>(n), '\x80'); }

const Utf8Case kCases[] = {
    {"empty line", "", u""},
    {"ASCII, control bytes kept", "C:\\a b\t~\x7F", u"C:\\a b\t~\x7F"},
    {"two bytes", "\xC3\xA9", u"\u00E9"},
    {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
    {"four bytes give a surrogate pair", "\xF0\x9F\x98\x80", u"\xD83D\xDE00"},
    {"largest code point", "\xF4\x8F\xBF\xBF", u"\xDBFF\xDFFF"},
    {"U+FFFD is kept", "\xEF\xBF\xBD", u"\uFFFD"},
    {"mixed path", "/thi/\xC4\x91\xE1\xBB\x81 1", u"/thi/\u0111\u1EC1 1"},
    {"stray continuation byte", "a\x80" "b", u"a?b"},
    {"overlong two-byte NUL", "\xC0\x80", u"?"},
    {"overlong two-byte 0x7F", "\xC1\xBF", u"?"},
    {"overlong three-byte", "\xE0\x9F\xBF", u"?"},
    {"encoded surrogate", "\xED\xA0\x80", u"?"},
    {"encoded U+FFFE", "\xEF\xBF\xBE", u"?"},
    {"encoded U+FFFF", "\xEF\xBF\xBF", u"?"},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", u"?"},
    {"above U+10FFFF", "\xF4\x90\x80\x80", u"?"},
    {"five bytes are one ?", "\xF8\x88\x80\x80\x80" "A", u"?A"},
    {"six bytes are one ?", "\xFC\x84\x80\x80\x80\x80", u"?"},
    {"seven bytes are one ?", "\xFE" + cont(6), u"?"},
    {"eight bytes give 0xFFFF", "\xFF" + cont(7) + "A", u"\xFFFF" u"A"},
    {"0xFF cut to seven bytes at the end", "\xFF" + cont(6), u"?"},
    {"0xFF two bytes short: first byte alone", "\xFF" + cont(5), u"??????"},
    {"cut at a non-continuation byte", "\xC3(\xC3\xA9", u"?(\u00E9"},
    {"three-byte start cut to two bytes", "\xE2\x82" "A", u"\u0082A"},
    {"one byte beyond the end: cut, not dropped", "\xE2\x82", u"\u0082"},
    {"two bytes beyond the end: first byte alone", "\xF0\x9F", u"??"},
    {"lead byte last on the line", "ab\xC3", u"ab?"},
    {"three-byte lead last on the line", "\xE2", u"?"},
    {"four-byte form cut to three at the end", "\xF0\x9F\x98", u"?"},
};

TEST(Utf8Marked, DecodesEachCase) {
  for (const Utf8Case& c : kCases) EXPECT_EQ(rt::utf8_to_utf16_marked(c.bytes), c.wide) << c.what;
}

TEST(Utf8Marked, EveryByteStringOfLengthTwoDecodes) {
  // Each sequence claims at least one byte, so no string decodes to more
  // characters than it has bytes (a four-byte form gives two units).
  for (int a = 0; a < 256; a++)
    for (int b = 0; b < 256; b++) {
      // Braces choose the initializer-list constructor, so s holds two bytes even when one or both
      // are zero.
      std::string s{static_cast<char>(a), static_cast<char>(b)};
      std::u16string w = rt::utf8_to_utf16_marked(s);
      // C3 A9 joins into one unit and two ASCII bytes give two; an empty result would mean that
      // input was dropped.
      ASSERT_GE(w.size(), 1u);
      ASSERT_LE(w.size(), 2u);
    }
}

}  // namespace

namespace {

// The exact decoding: valid UTF-8 as the marked one decodes it, every other
// byte kept as U+DC00 + byte, and the encoder gives every byte string back.
TEST(Utf8Exact, KeepsEveryByteAndRoundTrips) {
  // The row with a zero byte needs explicit lengths, because construction from a plain literal
  // stops at the first NUL.
  const Utf8Case cases[] = {
      {"ASCII", "/tmp/a b\t\x7F", u"/tmp/a b\t\x7F"},
      {"two, three and four bytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", u"\u00E9\u20AC\xD83D\xDE00"},
      {"a stray byte is kept", "case\xFF", u"case\xDCFF"},
      {"stray continuation byte", "a\x80" "b", u"a\xDC80" u"b"},
      {"overlong form, byte by byte", "\xC0\x80", u"\xDCC0\xDC80"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"cut sequence, then a valid one", "\xE2\x82" "A", u"\xDCE2\xDC82" u"A"},
      {"eight-byte form", "\xFF" + cont(7), u"\xDCFF" + std::u16string(7, u'\xDC80')},
      {"zero byte kept", std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
  };
  for (const Utf8Case& c : cases) {
    EXPECT_EQ(rt::utf8_to_utf16_exact(c.bytes), c.wide) << c.what;
    // REPLACEMENT is left out: it turns U+DCFF into EF BF BD, so the original byte could not come
    // back.
    for (rt::LoneSurrogate lone : {rt::LoneSurrogate::BYTE_OR_QUESTION_MARK, rt::LoneSurrogate::BYTE_OR_REPLACEMENT})
      EXPECT_EQ(rt::utf16_to_utf8(c.wide, lone), c.bytes) << c.what;
  }
  for (int a = 0; a < 256; a++)
    for (int b = 0; b < 256; b++) {
      const std::string s{static_cast<char>(a), static_cast<char>(b)};
      ASSERT_EQ(rt::utf16_to_utf8(rt::utf8_to_utf16_exact(s), rt::LoneSurrogate::BYTE_OR_REPLACEMENT), s) << a << " " << b;
    }
}

// The encoder's three ways with a surrogate that has no partner.
TEST(Utf16ToUtf8, LoneSurrogatesByPolicy) {
  // U+DCFF carries byte FF and becomes it again under the two BYTE policies. U+DC10 would carry an
  // ASCII byte, which the exact decoding keeps as plain ASCII, so it is treated as lone, like
  // U+D800 and U+DFFF. The closing pair must survive each policy.
  const std::u16string wide = u"a\xDCFF" u"b\xD800.\xDC10.\xDFFF\xD83D\xDE00";
  const struct {
    rt::LoneSurrogate lone;
    std::string bytes;
  } cases[] = {
      {rt::LoneSurrogate::BYTE_OR_QUESTION_MARK, "a\xFF" "b?.?.?\xF0\x9F\x98\x80"},
      {rt::LoneSurrogate::BYTE_OR_REPLACEMENT,
       "a\xFF" "b\xEF\xBF\xBD.\xEF\xBF\xBD.\xEF\xBF\xBD\xF0\x9F\x98\x80"},
      {rt::LoneSurrogate::REPLACEMENT,
       "a\xEF\xBF\xBD" "b\xEF\xBF\xBD.\xEF\xBF\xBD.\xEF\xBF\xBD\xF0\x9F\x98\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(rt::utf16_to_utf8(wide, c.lone), c.bytes) << static_cast<int>(c.lone);
}

}  // namespace
