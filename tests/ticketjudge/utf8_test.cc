#include "ticketjudge/utf8.h"

#include <gtest/gtest.h>

#include <string>

#include "runtime/platform.h"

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

// A folder line names the file that the same bytes name as an argument, and
// its message text is the line itself: valid UTF-8 on every platform, and on
// POSIX any bytes at all (a byte that is no valid UTF-8 is kept, never "?").
TEST(Utf8ToWide, AFolderLineNamesWhatTheSameArgumentNames) {
  const std::string lines[] = {"case", "caf\xC3\xA9/\xF0\x9F\x8E\xB2", "/tmp/x"};
  for (const std::string& line : lines) {
    EXPECT_EQ(utf8_to_wide(line), plat::arg_path(line)) << line;
    EXPECT_EQ(wide_to_utf8(utf8_to_wide(line)), line) << line;
  }
#ifndef _WIN32
  const std::string malformed[] = {"case\xFF", "a\x80" "b", "\xC0\x80", "\xED\xA0\x80", "\xEF\xBF\xBE",
                                   "\xFF\x80\x80\x80\x80\x80\x80\x80"};
  for (const std::string& line : malformed) {
    EXPECT_EQ(utf8_to_wide(line), plat::arg_path(line)) << line;
    EXPECT_EQ(wide_to_utf8(utf8_to_wide(line)), line) << line;
  }
#else
  EXPECT_EQ(utf8_to_wide("case\xFF"), u"case?");
#endif
}

}  // namespace
