#include "ticketjudge/utf8.h"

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

TEST(Utf8ToWide, DecodesEachCase) {
  for (const Utf8Case& c : kCases) EXPECT_EQ(utf8_to_wide(c.bytes), c.wide) << c.what;
}

TEST(Utf8ToWide, EveryByteStringOfLengthTwoDecodes) {
  // Each sequence claims at least one byte, so no string decodes to more
  // characters than it has bytes (a four-byte form gives two units).
  for (int a = 0; a < 256; a++)
    for (int b = 0; b < 256; b++) {
      std::string s{static_cast<char>(a), static_cast<char>(b)};
      std::u16string w = utf8_to_wide(s);
      ASSERT_GE(w.size(), 1u);
      ASSERT_LE(w.size(), 2u);
    }
}

}  // namespace

namespace {

// Message texts of wide paths; the POSIX byte convention of plat::arg_path
// turns back into the bytes.
TEST(WideToUtf8, EncodesPathsForMessages) {
  const struct {
    const char* what;
    std::u16string wide;
    std::string bytes;
  } cases[] = {
      {"ASCII", u"/tmp/a b", "/tmp/a b"},
      {"two and three bytes", u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC"},
      {"surrogate pair", u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
      {"byte kept as U+DC00 + byte", u"a\xDCFF" u"b", "a\xFF" "b"},
      {"other lone surrogates", u"\xD800.\xDC10.\xDFFF", "?.?.?"},
  };
  for (const auto& c : cases) EXPECT_EQ(wide_to_utf8(c.wide), c.bytes) << c.what;
}

}  // namespace
