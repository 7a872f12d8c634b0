// Reading through TextFile: number syntax and limits, tokens, blanks, end of
// file and byte 26, line breaks, and the state table.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "runtime/iocode.h"  // the pending code, set directly
#include "runtime/platform.h"
#include "runtime/textfile.h"
#include "tests/support/bulk_read.h"
#include "tests/support/syscall.h"
#include "tests/support/textsizes.h"
#include "tests/support/files.h"
#include "tests/support/process.h"
#include "runtime/textread.h"
#include "runtime/textwrite.h"

namespace {

class Reading : public ::testing::Test {
 protected:
  // The pending code belongs to the process and not to a TextFile. One left behind by a failed
  // test would make the reads of the next test refuse, so it is taken here.
  void TearDown() override { IORESULT(); }

  // f open for input on a real file holding `bytes`.
  void open_input(TextFile& f, const std::string& bytes) {
    // The counter gives each input a file of its own: in0.txt, in1.txt and so on.
    std::string name = "in" + std::to_string(files_++) + ".txt";
    dir_.write(name, bytes);
    ASSIGN(f, dir_.sub(name));
    RESET(f);
    // A failing ASSERT leaves this helper but not its caller. run() would then read from a file
    // that is not open, and its trace would show 103 for the reads.
    ASSERT_EQ(IORESULT(), 0);
  }

  // Runs a script of reads on `input` and describes what each gave:
  // I READINT, L READINT64 (the value), S READSTR ([text]), K SKIPLINE (k),
  // E READEND (e), B skip_bom (b); a code left by the read follows as !code.
  std::string run(const std::string& input, const std::string& ops) {
    TextFile f;
    open_input(f, input);
    std::string trace;
    for (char op : ops) {
      if (!trace.empty()) trace += ' ';
      switch (op) {
        case 'I': trace += std::to_string(READINT(f)); break;
        case 'L': trace += std::to_string(READINT64(f)); break;
        case 'S': trace += "[" + READSTR(f) + "]"; break;
        case 'K': SKIPLINE(f); trace += "k"; break;
        case 'E': READEND(f); trace += "e"; break;
        case 'B': skip_bom(f); trace += "b"; break;
      }
      if (std::uint16_t code = IORESULT()) trace += "!" + std::to_string(code);
    }
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    return trace;
  }

  kittest::TempDir dir_;
  int files_ = 0;
};

// The expected strings are in the form run() gives, so a refused token reads "0!106": the value 0,
// then the code.
struct NumberCase {
  std::string token;
  std::string as_int32;  // READINT's value, or !106
  std::string as_int64;  // READINT64's
};

// Decimals must fit the signed range, while tokens in another base may use all bits of the width:
// $FFFFFFFF is -1 in 32 bits but 4294967295 in 64. The sign is applied afterwards, so -$FFFFFFFF
// gives 1 and -4294967295. Leading zeros do not count towards the limit: $000000001 has nine
// digits and is still 1.
TEST_F(Reading, NumberSyntaxAndLimits) {
  const std::vector<NumberCase> cases = {
      {"0", "0", "0"},
      {"+5", "5", "5"},
      {"-0", "0", "0"},
      {"007", "7", "7"},
      {"-", "0!106", "0!106"},
      {"+", "0!106", "0!106"},
      {"$", "0!106", "0!106"},
      {"0x", "0!106", "0!106"},
      {"x", "0!106", "0!106"},
      {"-x", "0!106", "0!106"},
      {"+-5", "0!106", "0!106"},
      {"$1F", "31", "31"},
      {"0x1F", "31", "31"},
      {"0X1f", "31", "31"},
      {"x1F", "31", "31"},
      {"X1f", "31", "31"},
      {"-$10", "-16", "-16"},
      {"0x0", "0", "0"},
      {"00x5", "0!106", "0!106"},
      {"%101", "5", "5"},
      {"%102", "0!106", "0!106"},
      {"&17", "15", "15"},
      {"&8", "0!106", "0!106"},
      {"1e5", "0!106", "0!106"},
      {"12.5", "0!106", "0!106"},
      {"1,000", "0!106", "0!106"},
      {"12abc", "0!106", "0!106"},
      {"1F", "0!106", "0!106"},
      {"\xc3\xa9", "0!106", "0!106"},
      {"5\x80", "0!106", "0!106"},
      {"2147483647", "2147483647", "2147483647"},
      {"2147483648", "0!106", "2147483648"},
      {"-2147483648", "-2147483648", "-2147483648"},
      {"-2147483649", "0!106", "-2147483649"},
      {"0000000000002147483647", "2147483647", "2147483647"},
      {"$FFFFFFFF", "-1", "4294967295"},
      {"-$FFFFFFFF", "1", "-4294967295"},
      {"$80000000", "-2147483648", "2147483648"},
      {"$100000000", "0!106", "4294967296"},
      {"$000000001", "1", "1"},
      {"%11111111111111111111111111111111", "-1", "4294967295"},
      {"%111111111111111111111111111111111", "0!106", "8589934591"},
      {"&37777777777", "-1", "4294967295"},
      {"&40000000000", "0!106", "4294967296"},
      {"9223372036854775807", "0!106", "9223372036854775807"},
      {"-9223372036854775808", "0!106", "-9223372036854775808"},
      {"9223372036854775808", "0!106", "0!106"},
      {"-9223372036854775809", "0!106", "0!106"},
      {"18446744073709551616", "0!106", "0!106"},
      {"$FFFFFFFFFFFFFFFF", "0!106", "-1"},
      {"$10000000000000000", "0!106", "0!106"},
      {"-$8000000000000000", "0!106", "-9223372036854775808"},
      {"&1777777777777777777777", "0!106", "-1"},
      {"&2000000000000000000000", "0!106", "0!106"},
      {"%" + std::string(64, '1'), "0!106", "-1"},
      {"%1" + std::string(64, '0'), "0!106", "0!106"},
      {"$0000000000000000000000000001", "1", "1"},
      {"0x" + std::string(200, '0') + "7FFFFFFF", "2147483647", "2147483647"},
  };
  for (const NumberCase& c : cases) {
    // The line break ends the token here, so neither the end of the file nor a refill plays a part
    // in these two checks.
    EXPECT_EQ(run(c.token + "\r\n", "I"), c.as_int32) << c.token;
    EXPECT_EQ(run(c.token + "\r\n", "L"), c.as_int64) << c.token;
    // A token split across refills, and one that ends the buffer exactly.
    std::string pad(kittest::BUFSIZE - c.token.size() % kittest::BUFSIZE, ' ');
    // The token starts six bytes before the end of the first buffer. 2147483647 then has six
    // digits in one buffer and four in the next, while tokens of up to six bytes stay whole. The "
    // 1" behind it makes a blank end the token, not the end of the file.
    EXPECT_EQ(run(std::string(kittest::BUFSIZE - 6, ' ') + c.token + " 1", "I"), c.as_int32) << c.token << ", split";
    // The pad brings the token's last byte to the last place of a buffer, so the blank that ends
    // it arrives only with the next refill. A token of 10 bytes gets BUFSIZE - 10 blanks in front.
    EXPECT_EQ(run(pad + c.token + " 1", "L"), c.as_int64) << c.token << ", at the buffer's end";
  }
}

// Plain decimal tokens of every length from 1 to 20 digits, with and without
// a sign, placed at every offset near the end of the buffer: the
// value (or 106 past the limit) must not depend on where the token lies or
// how long it is, and the next number must follow.
TEST_F(Reading, PlainDecimalsOfEveryLengthAndPlace) {
  // Starting with 9 makes the prefixes cross each limit early: 987654321 fits 32 bits and the ten
  // digits 9876543210 do not. Likewise 18 digits fit 64 bits and the 19 digits 9876543210987654321
  // do not.
  const std::string digits = "98765432109876543210";
  for (std::size_t len = 1; len <= digits.size(); len++) {
    for (const char* sign : {"", "-", "+"}) {
      const std::string token = sign + digits.substr(0, len);
      // Comparing as text is the same as comparing as numbers here, because both strings have 19
      // digits. With the digits above, that comparison comes out false.
      const bool fits64 = len < 19 || (len == 19 && digits.substr(0, 19) <= "9223372036854775807");
      // std::stoll throws on a value out of range, so it is called only for prefixes known to fit.
      const long long magnitude = fits64 ? std::stoll(digits.substr(0, len)) : 0;
      const std::string value64 =
          fits64 ? std::to_string(std::string(sign) == "-" ? -magnitude : magnitude) : "0!106";
      // Holds for these digits only: other digits could give a ten-digit number that fits, such as
      // 1234567890.
      const bool fits32 = len < 10;
      const std::string value32 = fits32 ? value64 : "0!106";
      // The longest token has 21 bytes with its sign. At the first offset it ends before the
      // buffer does, at the last it starts in the next buffer, and the offsets between put the
      // boundary at each place inside it.
      for (std::size_t at = kittest::BUFSIZE - 26; at <= kittest::BUFSIZE + 4; at++) {
        const std::string input = std::string(at, ' ') + token + "\r\n7";
        // The 7 on the next line shows where the reader stands afterwards. It must come out right
        // even when the long token was refused, which means that token was consumed whole.
        ASSERT_EQ(run(input, "LI"), value64 + " 7") << token << " at " << at;
        ASSERT_EQ(run(input, "II"), value32 + " 7") << token << " at " << at;
      }
    }
  }
}

// One script for run(): ops are its letters, trace is what it must return, and what names the case
// in a failure message.
struct ScriptCase {
  const char* what;
  std::string input;
  std::string ops;
  std::string trace;
};

// Every platform read delivers 1, 2 or 3 bytes in turn, as a pipe or a
// terminal may: tokens, line breaks and blank runs then straddle refills.
class ShortReads {
 public:
  // The replacement is a plain function, so the function it forwards to and the turn are static,
  // and only one object may live at a time. Setting the turn back to 0 gives each object the same
  // sequence of sizes, on which expect_same relies.
  ShortReads() {
    real_ = swap_.previous<ssize_t(int, void*, size_t)>();
    turn_ = 0;
  }

 private:
  typedef ssize_t (*ReadFn)(int, void*, size_t);
  static ssize_t short_read(int fd, void* buf, size_t n) {
    // The remainder is taken before the 1 is added, so turns 0, 1, 2, 3 give chunks of 1, 2, 3 and
    // 1 again.
    size_t chunk = 1 + turn_++ % 3;
    // The smaller of the two sizes is asked for, so the read never exceeds the caller's room.
    // Bytes not asked for stay in the file for the next call.
    return real_(fd, buf, n < chunk ? n : chunk);
  }
  kittest::ScopedSyscall swap_{"read", &short_read};
  static ReadFn real_;
  static unsigned turn_;
};
ShortReads::ReadFn ShortReads::real_ = nullptr;
unsigned ShortReads::turn_ = 0;

class Scripts : public Reading {
 protected:
  // Runs the list twice against the same expected traces, since what a read returns must not
  // depend on how the bytes were delivered. The replacement is put in between the loops and stays
  // until the function ends.
  void check(const std::vector<ScriptCase>& cases) {
    for (const ScriptCase& c : cases) EXPECT_EQ(run(c.input, c.ops), c.trace) << c.what;
    ShortReads short_reads;
    for (const ScriptCase& c : cases) EXPECT_EQ(run(c.input, c.ops), c.trace) << c.what << ", short reads";
  }
};

// Line breaks, tabs, NUL, 01 and 1F all count as blanks between numbers, so READINT crosses lines
// without a SKIPLINE. Other bytes run on as one token until a blank or 255 bytes: 300 zeros are
// read as 255 and 45, and the third read finds the end of the file.
TEST_F(Scripts, TokensAndBlanks) {
  check({
      {"blank lines, blanks, tabs and control bytes", std::string("\r\n\n \t\x01\x1f") + '\0' + " 42 7", "II", "42 7"},
      {"the token that failed stays consumed", "12abc 5", "II", "0!106 5"},
      {"a comma is part of the token", "1,5 3", "II", "0!106 3"},
      {"a number ends the file without a line break", "17", "IK", "17 k"},
      {"READEND leaves the line; the next read finds the number", "1 2\r\n3", "IEIEIE", "1 e 2 e 3 e"},
      {"SKIPLINE discards the rest of the line", "1 2 3\r\n4", "IKI", "1 k 4"},
      {"300 zeros are two tokens of 255 and 45", std::string(300, '0') + "\r\n", "III", "0 0 0"},
      {"the rest of a long run is a token of its own", std::string(255, '1') + "23", "II", "0!106 23"},
      {"a 255-byte token is read whole", std::string(254, '0') + "9 1", "II", "9 1"},
      {"bytes above 127 belong to tokens", "\xa0" "5 6", "II", "0!106 6"},
      {"READINT64 reads past blank lines too", "\r\n\r\n  -9\r\n", "L", "-9"},
  });
}

// READINT gives 0 without a code at the end. READINT64 does so when it first passed blanks up to
// the real end of the file; when it already stands at the end, or meets byte 26, it gives 106. On
// "5\r\n" the script ILL therefore yields 5, 0 and 0!106. Byte 26 is not consumed, so later reads
// stop at it again. The literals are split after \x1a because a hex escape would take a following
// digit or letter a to f into itself.
TEST_F(Scripts, EndOfFileAndByte26) {
  check({
      {"empty file", "", "ILSK", "0 0!106 [] k"},
      {"only a line break", "\r\n", "I", "0"},
      {"only a line break, READINT64", "\r\n", "L", "0"},
      {"only blanks, READINT64", "  \t ", "L", "0"},
      {"READINT64 after the blanks were passed", "5\r\n", "ILL", "5 0 0!106"},
      {"reading at end of file can be repeated", "", "IIII", "0 0 0 0"},
      {"byte 26 at once", "\x1a", "ILSK", "0 0!106 [] k"},
      {"blanks before byte 26", "  \x1a", "IL", "0 0!106"},
      {"blanks before byte 26, READINT64", "  \x1a", "L", "0!106"},
      {"a number behind blanks and byte 26", " \x1a" "7", "I", "0"},
      {"a buffer of blanks before byte 26: the skip refills first", std::string(kittest::BUFSIZE, ' ') + "\x1a", "I", "0"},
      {"a buffer of blanks before byte 26, READINT64", std::string(kittest::BUFSIZE, ' ') + "\x1a", "L", "0!106"},
      {"a buffer of blanks before the end of the file", std::string(kittest::BUFSIZE, ' '), "I", "0"},
      {"a buffer of blanks before the end of the file, READINT64", std::string(kittest::BUFSIZE, ' '), "L", "0"},
      {"the same within a filled buffer", "1 \x1a" "7", "II", "1 0"},
      {"5, byte 26, 6: the 6 is never read", "5\x1a" "6", "ILSKIL", "5 0!106 [] k 0 0!106"},
      {"byte 26 ends a token", "12\x1a", "IL", "12 0!106"},
      {"byte 26 ends a line for READSTR", "ab\x1a" "cd", "SKS", "[ab] k []"},
      {"byte 26 after a CR stops SKIPLINE", "\r\x1a" "5", "KI", "k 0"},
      {"READSTR at end of file", "abc", "SSKS", "[abc] [] k []"},
  });
}

// Only the three bytes EF BB BF, only at the very start, and only for skip_bom.
TEST_F(Scripts, ByteOrderMark) {
  const std::string mark = "\xEF\xBB\xBF";
  check({
      {"the mark before a number", mark + "12 13", "BII", "b 12 13"},
      {"no mark", "12", "BI", "b 12"},
      {"the mark alone", mark, "BIS", "b 0 []"},
      {"an empty file", "", "BI", "b 0"},
      {"a second mark is part of the token", mark + mark + "7 8", "BII", "b 0!106 8"},
      {"part of a mark stays", "\xEF\xBB" "7 8", "BII", "b 0!106 8"},
      {"a mark behind a blank stays", " " + mark + "7 8", "BII", "b 0!106 8"},
      {"a line after the mark", mark + "abc\r\n5", "BSKI", "b [abc] k 5"},
      {"without skip_bom the mark is part of the token", mark + "12 13", "II", "0!106 13"},
  });
}

// READSTR stops in front of a line break and SKIPLINE takes exactly one. In "a\r\rb" the second
// READSTR therefore stands between the two CRs and returns an empty string.
TEST_F(Scripts, LineBreaks) {
  // The CR is then the last byte of the buffer and a following LF the first of the next. SKIPLINE
  // has to look into the refill to tell a CR LF from a lone CR; otherwise the LF would count as an
  // empty line.
  const std::string line(kittest::BUFSIZE - 1, 'x');  // its line break starts at the buffer's last byte
  // READSTR has to gather this line from several buffers in order. The second S in its case must
  // return nothing, as the line break is still there.
  const std::string longer(4 * kittest::BUFSIZE - 24, 'q');
  check({
      {"LF, CR LF and a lone CR", "a\nb\r\nc\rd", "SKSKSKS", "[a] k [b] k [c] k [d]"},
      {"a CR CR is two line breaks", "a\r\rb", "SKSKS", "[a] k [] k [b]"},
      {"LF CR is two line breaks", "a\n\rb", "SKSKS", "[a] k [] k [b]"},
      {"READSTR leaves the line break", "ab\r\ncd", "SSKS", "[ab] [] k [cd]"},
      {"a CR LF split across a refill counts once", line + "\r\ny", "SKS", "[" + line + "] k [y]"},
      {"a lone CR at the end of a buffer", line + "\ry", "SKS", "[" + line + "] k [y]"},
      {"a lone CR ends the file", "a\r", "SKSK", "[a] k [] k"},
      {"tabs and control bytes belong to the line", "a\tb\x01" "c\r\n", "S", "[a\tb\x01" "c]"},
      {"a line over four buffers", longer + "\r\n", "SS", "[" + longer + "] []"},
  });
}

TEST_F(Reading, ByteTwentySixIsABlankWhenTheRuleIsOff) {
  // The switch is process-wide, so both traces are taken first and the rule is back on before
  // anything is compared. With the rule off, byte 26 separates numbers as a blank does, but
  // READSTR keeps it as a byte of the line.
  rt::ctrl_z_is_eof = false;
  std::string t1 = run("\x1a" "5\x1a" "6", "II");
  std::string t2 = run("a\x1a" "b\r\n", "S");
  rt::ctrl_z_is_eof = true;
  EXPECT_EQ(t1, "5 6");
  EXPECT_EQ(t2, "[a\x1a" "b]");
}

// The inline path of READINT and READINT64 against their general paths
// (rt::detail::readint_rest and readint64_rest, which read every token as
// they did before there was one), call by call
// on two handles of the same file: the same values, codes, positions and
// buffer contents after each call, so the same platform reads at the same
// points. The inputs are random runs of plain numbers of every length near
// the limits, other tokens and blanks, byte 26 among them, over many
// buffers, with byte 26 as end of file and as a blank, for both widths.
TEST_F(Reading, InlinePathReadsAsTheGeneralPath) {
  std::mt19937 gen(20270104);
  static const char* const others[] = {"2147483647", "2147483648", "-2147483648", "-2147483649", "+12", "-0",
                                       "007", "0", "$1F", "12x", "-", "+", "99999999999", "\xa1" "5",
                                       "123456789012345", "1234567890123456789012"};
  static const char* const blanks[] = {" ", " ", " ", "\r\n", "\n", "\t", "  ", "                 ", "\x1a",
                                       "\x1a "};
  for (int file = 0; file < 24; file++) {
    std::string input;
    int count = 0;
    while (input.size() < 20 * kittest::BUFSIZE) {
      const int shape = static_cast<int>(gen() % 8);
      if (shape < 5) {
        std::string t = std::to_string(static_cast<std::int32_t>(gen()) >> (gen() % 32));
        input += t;
      } else {
        input += others[gen() % (sizeof others / sizeof others[0])];
      }
      input += blanks[gen() % (sizeof blanks / sizeof blanks[0])];
      count++;
    }
    rt::ctrl_z_is_eof = file % 2 == 0;
    TextFile fast, general;
    open_input(fast, input);
    open_input(general, input);
    for (int i = 0; i <= count + 1; i++) {
      const bool wide = file / 2 % 2 == 1;
      const std::int64_t want = wide ? rt::detail::readint64_rest(general) : rt::detail::readint_rest(general);
      const std::uint16_t want_code = IORESULT();
      const std::int64_t got = wide ? READINT64(fast) : READINT(fast);
      const std::uint16_t got_code = IORESULT();
      const std::string where = "file " + std::to_string(file) + ", number " + std::to_string(i);
      ASSERT_EQ(got, want) << where;
      ASSERT_EQ(got_code, want_code) << where;
      ASSERT_EQ(fast.pos, general.pos) << where;
      ASSERT_EQ(fast.end, general.end) << where;
      ASSERT_TRUE(std::equal(fast.buf, fast.buf + fast.end, general.buf)) << where;
    }
    CLOSE(fast);
    CLOSE(general);
    EXPECT_EQ(IORESULT(), 0);
  }
  rt::ctrl_z_is_eof = true;
}

// Counts the platform reads while it lives.
class ReadCount {
 public:
  // Counting starts from 0 with each object. It is created after the input is opened, so that the
  // work of opening is not counted.
  ReadCount() {
    real_ = swap_.previous<ssize_t(int, void*, size_t)>();
    count_ = 0;
  }
  // Returns the reads since the previous take() and starts again from 0, so that each operation
  // can be measured by itself.
  int take() {
    int n = count_;
    count_ = 0;
    return n;
  }

 private:
  typedef ssize_t (*ReadFn)(int, void*, size_t);
  static ssize_t counted(int fd, void* buf, size_t n) {
    // Counted before forwarding, whatever the result, so a read that returns 0 at the end of the
    // file counts too.
    count_++;
    return real_(fd, buf, n);
  }
  kittest::ScopedSyscall swap_{"read", &counted};
  static ReadFn real_;
  static int count_;
};
ReadCount::ReadFn ReadCount::real_ = nullptr;
int ReadCount::count_ = 0;

// A terminal delivers its end of file once: every read operation that meets
// end of file asks the platform exactly once, and data costs one platform
// read per buffer.
TEST_F(Reading, OnePlatformReadPerBufferAndPerOperationAtEndOfFile) {
  // Numbers of five bytes each, over three buffers and a part of a fourth.
  std::string numbers;
  // Ends up as the number of values in the text. The text ends with a blank, so the last number is
  // complete without asking whether the file goes on, and the count of reads below needs no extra
  // one.
  int count = 0;
  while (numbers.size() <= 3 * kittest::BUFSIZE) numbers += std::to_string(1000 + count++) + " ";
  TextFile f;
  open_input(f, numbers);
  ReadCount reads;
  for (int i = 0; i < count; i++) ASSERT_EQ(READINT(f), 1000 + i);
  // Division rounded up: 3 * BUFSIZE + 1 bytes would need four reads. A buffer filled as early as
  // RESET would escape the counter and make this number too small.
  EXPECT_EQ(reads.take(), static_cast<int>((numbers.size() + kittest::BUFSIZE - 1) / kittest::BUFSIZE));
  EXPECT_EQ(READINT(f), 0);
  EXPECT_EQ(reads.take(), 1);
  // The end of the file met by the READINT before is not remembered: this call asks the platform
  // once more, and unlike READINT it leaves 106.
  EXPECT_EQ(READINT64(f), 0);
  EXPECT_EQ(reads.take(), 1);
  // The code has to be taken here, because a pending one would stop the READSTR below before it
  // asked the platform.
  EXPECT_EQ(IORESULT(), 106);
  EXPECT_EQ(READSTR(f), "");
  EXPECT_EQ(reads.take(), 1);
  SKIPLINE(f);
  EXPECT_EQ(reads.take(), 1);
  EXPECT_EQ(IORESULT(), 0);
  CLOSE(f);
}

// ---- bulk reading ------------------------------------------------------------

// Every platform read while it lives, with what it asked, what it got and
// how many numbers had been read before it (at()).
class ReadLog {
 public:
  // log_ is static and outlives the object, so it is emptied here. at_ is not reset; the caller
  // sets it with at() before its first read.
  ReadLog() {
    real_ = swap_.previous<ssize_t(int, void*, size_t)>();
    log_.clear();
  }
  static void at(int numbers) { at_ = numbers; }
  // Moves the text out, so call it once, when the reading is done. The next ReadLog clears what
  // remains.
  std::string take() { return std::move(log_); }

 private:
  typedef ssize_t (*ReadFn)(int, void*, size_t);
  static ssize_t logged(int fd, void* buf, size_t n) {
    const ssize_t got = real_(fd, buf, n);
    // A request for 512 bytes that brought 3 after 7 numbers is logged as " read(512)=3@7". The
    // read is made first, because its result is part of the entry.
    log_ += " read(" + std::to_string(n) + ")=" + std::to_string(got) + "@" + std::to_string(at_);
    return got;
  }
  kittest::ScopedSyscall swap_{"read", &logged};
  static ReadFn real_;
  static std::string log_;
  static int at_;
};
ReadLog::ReadFn ReadLog::real_ = nullptr;
std::string ReadLog::log_;
int ReadLog::at_ = 0;

class BulkReads : public Reading {
 protected:
  // Reads `count` numbers from `input` as the checker does: read_ints first,
  // one READINT with its READEND wherever it stops (bulk), or READINT alone;
  // then what the line still holds, after a READSTR and a SKIPLINE. The
  // values, codes and that rest, then every platform read.
  std::string read_numbers(const std::string& input, int count, bool bulk) {
    TextFile f;
    open_input(f, input);
    ReadLog log;
    std::string trace;
    std::int32_t run[64];
    for (int i = 0; i < count;) {
      ReadLog::at(i);
      const int k = bulk ? read_ints(f, run, std::min(count - i, 64)) : 0;
      EXPECT_EQ(rt::pending_code(), 0);
      for (int j = 0; j < k; j++) trace += std::to_string(run[j]) + " ";
      i += k;
      if (i >= count) break;
      ReadLog::at(i);
      trace += std::to_string(READINT(f));
      READEND(f);
      if (std::uint16_t code = IORESULT()) trace += "!" + std::to_string(code);
      trace += " ";
      i++;
    }
    ReadLog::at(count);
    trace += "[" + READSTR(f) + "]";
    SKIPLINE(f);
    trace += "[" + READSTR(f) + "]";
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
    return trace + log.take();
  }

  // The same trace both ways, with whole and with short platform reads.
  void expect_same(const std::string& what, const std::string& input, int count) {
    // The reading by READINT alone serves as the reference, so the inputs need no table of
    // expected values.
    const std::string want = read_numbers(input, count, false);
    EXPECT_EQ(read_numbers(input, count, true), want) << what;
    std::string short_want, short_got;
    {
      // This replacement is in place before read_numbers sets up its log, so the log sees the
      // short results. Its scope ends before the second one begins, which starts the sizes anew.
      ShortReads short_reads;
      short_want = read_numbers(input, count, false);
    }
    {
      ShortReads short_reads;  // the same sizes in the same turns
      short_got = read_numbers(input, count, true);
    }
    EXPECT_EQ(short_got, short_want) << what << ", short reads";
  }
};

TEST_F(BulkReads, SameNumbersCodesAndPlatformReadsAsReadint) {
  // Each input runs over several buffers.
  std::string lines, blocks, lengths;
  // The counts are built together with the texts, so they fit whatever BUFSIZE is. The factor and
  // the remainder give values from 0 to 100002 in shifting lengths, 13 for example gives 102947 -
  // 100003 = 2944, so the tokens fall differently on the ends of the buffers.
  int line_count = 0, block_count = 0, length_count = 0;
  for (; lines.size() < 8 * kittest::BUFSIZE; line_count++)
    lines += std::to_string(line_count * 7919 % 100003) + "\r\n";
  for (; blocks.size() < 6 * kittest::BUFSIZE; block_count++)
    blocks += std::to_string(1000 + block_count) + (block_count % 10 == 9 ? "\r\n" : " ");
  // Every length of plain token from 1 to 12 digits, with and without a
  // sign, so that each meets the end of the buffer at every distance.
  const std::string digits = "123456789012";
  while (lengths.size() < 5 * kittest::BUFSIZE)
    for (std::size_t len = 1; len <= digits.size(); len++)
      for (const char* sign : {"", "-", "+"}) {
        // Prefixes of up to ten digits fit 32 bits, 1234567890 included; those of 11 and 12 are
        // refused with 106, so failures are spread among good numbers. Every third length is
        // followed by two blanks instead of one, which shifts the tokens further.
        lengths += sign + digits.substr(0, len) + (len % 3 ? " " : "\t\n");
        length_count++;
      }
  // The count is how many numbers to read and may exceed what the input holds. The NUL case passes
  // its length of 8, since a string made from the literal alone would end at the NUL.
  const struct {
    const char* what;
    std::string input;
    int count;
  } cases[] = {
      {"numbers on lines of their own", lines, line_count},
      {"ten numbers a line", blocks, block_count},
      {"every length, sign and place", lengths, length_count},
      {"fewer numbers than asked", "1 2 3\r\n", 6},
      {"the last number ends the file", "4 5 6", 3},
      {"the rest of the line stays after the last number", "1 2 3 4\r\nnext\r\n", 3},
      {"the line break stays after the last number", "1 2 3\r\nnext\r\n", 3},
      {"other bases, leading zeros, signs, the limits",
       "$1F 0x1F 007 -0 +5 0 2147483647 -2147483648 2147483648 -2147483649 99999999999 %101 &17 8\r\n", 14},
      {"malformed tokens", "12abc 5 1e5 6 1,000 7 - 8 + 9 \xa0" "5 10\r\n", 11},
      {"byte 26 among the blanks", "1 2 \x1a 3 4", 4},
      {"byte 26 after a token", "1 2\x1a" "3 4", 4},
      {"NUL and control bytes are blanks", std::string("1\0" "2\x01\x1f" "3\r\n", 8), 3},
      {"long runs of digits are cut at 255", std::string(300, '0') + " 5 " + std::string(255, '1') + "23 6", 5},
      {"blanks across the end of the buffer", std::string(kittest::BUFSIZE - 6, ' ') + "1" + std::string(20, ' ') + "2 3",
       3},
  };
  for (const auto& c : cases) expect_same(c.what, c.input, c.count);
  rt::ctrl_z_is_eof = false;
  expect_same("byte 26 as a blank", "1 \x1a 2\x1a" "3 \x1a", 3);
  rt::ctrl_z_is_eof = true;
}

// read_ints_all reads a fixed group whole or not at all.
TEST_F(BulkReads, AGroupIsReadWholeOrLeftWhole) {
  const struct {
    const char* what;
    std::string input;
    bool whole;
    std::string rest;  // READSTR after it
  } cases[] = {
      {"four plain counts", "1 2 3 4\r\n", true, ""},
      {"four counts and more on the line", "1 2 3 4 5\r\n", true, " 5"},
      {"one count in hexadecimal", "1 2 $3 4\r\n", false, "1 2 $3 4"},
      {"three counts", "1 2 3\r\n", false, "1 2 3"},
      {"a count out of range", "1 2 3 4294967296\r\n", false, "1 2 3 4294967296"},
      {"the last count ends the file", "1 2 3 4", false, "1 2 3 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile f;
    open_input(f, c.input);
    skip_bom(f);  // fills the buffer, as the first read of a program does
    std::int32_t v[4] = {0, 0, 0, 0};
    EXPECT_EQ(read_ints_all(f, v, 4), c.whole);
    if (c.whole) {
      EXPECT_EQ(v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3], 1234);
    }
    EXPECT_EQ(READSTR(f), c.rest);
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
  }
}

// read_digit_line takes a whole line of four digits or nothing: the bytes
// that four READINTs and a SKIPLINE would take, the general reads' values.
TEST_F(BulkReads, ADigitLineIsTakenWholeOrLeftWhole) {
  const struct {
    const char* what;
    std::string input;
    std::uint32_t length;  // 0: left for the general reads
  } cases[] = {
      {"a trailing blank and CR LF", "1 2 3 4 \r\n5 6 7 8 \r\n", 10},
      {"CR LF", "0 9 0 9\r\n5 6 7 8 \r\n", 9},
      {"LF", "9 0 9 0\n5 6 7 8 \r\n", 8},
      {"a trailing blank and LF", "1 2 3 4 \n5 6 7 8 \r\n", 0},
      {"a bare CR", "1 2 3 4\r5 6 7 8 \r\n", 0},
      {"'/' below '0'", "1 2 / 4\r\n5 6 7 8 \r\n", 0},
      {"':' above '9'", "1 2 : 4\r\n5 6 7 8 \r\n", 0},
      {"a tab for a blank", "1\t2 3 4\r\n5 6 7 8 \r\n", 0},
      {"a two-digit count", "1 2 3 45\r\n5 6 7 8 \r\n", 0},
      {"a sign", "1 2 3 -4\r\n5 6 7 8 \r\n", 0},
      {"fewer than ten bytes buffered", "1 2 3 4\n", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TextFile f;
    open_input(f, c.input);
    skip_bom(f);  // fills the buffer, as the first read of a program does
    std::int32_t v[4] = {-1, -1, -1, -1};
    const std::uint32_t length = rt::read_digit_line(f, v);
    EXPECT_EQ(length, c.length);
    if (length == 0) {
      EXPECT_EQ(READINT(f), c.input[0] - '0');  // nothing taken: the line is still whole
    } else {
      for (int k = 0; k < 4; k++) EXPECT_EQ(v[k], c.input[2 * k] - '0');
      EXPECT_EQ(READINT(f), 5);  // the next line, where SKIPLINE would leave f
    }
    CLOSE(f);
    EXPECT_EQ(IORESULT(), 0);
  }
  // With a code pending, or f not open for input, nothing is taken.
  TextFile f;
  open_input(f, "1 2 3 4 \r\n");
  skip_bom(f);
  std::int32_t v[4];
  rt::pending_io_code = 100;
  EXPECT_EQ(rt::read_digit_line(f, v), 0u);
  rt::pending_io_code = 0;
  CLOSE(f);
  EXPECT_EQ(rt::read_digit_line(f, v), 0u);
  EXPECT_EQ(IORESULT(), 0);
}

// ---- the state table ---------------------------------------------------------

enum class Start { UNASSIGNED, CLOSED, INPUT_OPEN, OUTPUT_OPEN };

struct StateCase {
  const char* op;
  std::uint16_t unassigned, closed, input, output;  // the code each start state gives
};

class States : public Reading {
 protected:
  // Brings a new TextFile into the given state. For UNASSIGNED it is left as constructed; for the
  // others a file with the number 1 is written first, so that RESET has something to open and a
  // read something to return.
  void prepare(TextFile& f, Start s) {
    if (s == Start::UNASSIGNED) return;
    std::string name = "state" + std::to_string(files_++);
    dir_.write(name, "1\r\n");
    ASSIGN(f, dir_.sub(name));
    if (s == Start::INPUT_OPEN) RESET(f);
    if (s == Start::OUTPUT_OPEN) REWRITE(f);
    ASSERT_EQ(IORESULT(), 0);
  }

  // What the last apply() read. A refused operation must leave them at 0 and empty, which the test
  // of the pending code checks.
  std::int64_t last_number = 0;
  std::string last_text;

  void apply(TextFile& f, const std::string& op) {
    last_number = 0;
    last_text.clear();
    if (op == "RESET") RESET(f);
    if (op == "REWRITE") REWRITE(f);
    if (op == "CLOSE") CLOSE(f);
    if (op == "READINT") last_number = READINT(f);
    if (op == "READINT64") last_number = READINT64(f);
    if (op == "read_ints") {
      std::int32_t v = 0;
      last_number = read_ints(f, &v, 1) + v;
    }
    if (op == "read_ints_all") {
      std::int32_t v = 0;
      last_number = read_ints_all(f, &v, 1) + v;
    }
    if (op == "READSTR") last_text = READSTR(f);
    if (op == "SKIPLINE") SKIPLINE(f);
    if (op == "WRITESTR") WRITESTR(f, "x");
    if (op == "WRITEINT") WRITEINT(f, 1);
    if (op == "WRITEINT64") WRITEINT64(f, 1);
    if (op == "WRITECHAR") WRITECHAR(f, 'x');
    if (op == "ENDLINE") ENDLINE(f);
    if (op == "READEND") READEND(f);
    if (op == "WRITEEND") WRITEEND(f);
  }
};

TEST_F(States, CodesOfEveryOperationInEveryState) {
  const std::vector<StateCase> cases = {
      {"RESET", 102, 0, 0, 0},       {"REWRITE", 102, 0, 0, 0},     {"CLOSE", 103, 103, 0, 0},
      {"READINT", 103, 103, 0, 104}, {"READINT64", 103, 103, 0, 104}, {"READSTR", 103, 103, 0, 104},
      {"SKIPLINE", 103, 103, 0, 104}, {"WRITESTR", 103, 103, 105, 0}, {"WRITEINT", 103, 103, 105, 0},
      {"WRITEINT64", 103, 103, 105, 0}, {"WRITECHAR", 103, 103, 105, 0}, {"ENDLINE", 103, 103, 105, 0},
      {"READEND", 0, 0, 0, 0},       {"WRITEEND", 0, 0, 0, 0},
      // The bulk reads leave every refusal to the READINT after them.
      {"read_ints", 0, 0, 0, 0},      {"read_ints_all", 0, 0, 0, 0},
  };
  const Start starts[] = {Start::UNASSIGNED, Start::CLOSED, Start::INPUT_OPEN, Start::OUTPUT_OPEN};
  for (const StateCase& c : cases) {
    const std::uint16_t want[] = {c.unassigned, c.closed, c.input, c.output};
    for (int s = 0; s < 4; s++) {
      TextFile f;
      prepare(f, starts[s]);
      FileState before = f.state;
      apply(f, c.op);
      EXPECT_EQ(IORESULT(), want[s]) << c.op << " in state " << s;
      // A refused operation changes nothing.
      if (want[s] != 0) {
        EXPECT_EQ(f.state, before) << c.op << " in state " << s;
      }
      if (f.state == FileState::INPUT_OPEN || f.state == FileState::OUTPUT_OPEN) CLOSE(f);
      IORESULT();
    }
  }
}

TEST_F(States, APendingCodeStopsEverythingButAssignReadendAndWriteend) {
  const char* ops[] = {"RESET", "REWRITE", "CLOSE", "READINT", "READINT64", "read_ints", "read_ints_all", "READSTR",
                       "SKIPLINE", "WRITESTR", "WRITEINT", "WRITECHAR", "ENDLINE", "READEND", "WRITEEND"};
  for (Start s : {Start::INPUT_OPEN, Start::OUTPUT_OPEN}) {
    for (const char* op : ops) {
      TextFile f;
      prepare(f, s);
      std::uint32_t pos = f.pos;
      rt::pending_io_code = 42;
      apply(f, op);
      EXPECT_EQ(rt::pending_code(), 42) << op;
      EXPECT_EQ(f.pos, pos) << op;
      EXPECT_EQ(last_number, 0) << op;
      EXPECT_EQ(last_text, "") << op;
      EXPECT_EQ(f.state, s == Start::INPUT_OPEN ? FileState::INPUT_OPEN : FileState::OUTPUT_OPEN) << op;
      IORESULT();
      CLOSE(f);
      IORESULT();
    }
  }
  TextFile f;
  rt::pending_io_code = 42;
  ASSIGN(f, "x");
  EXPECT_EQ(f.state, FileState::CLOSED);
  EXPECT_EQ(IORESULT(), 42);
  EXPECT_EQ(IORESULT(), 0);
}

// The codes are checked at the end of each stretch. An early failure would stay pending, stop the
// operations after it and still be found there.
TEST_F(States, ReopeningAndClosing) {
  TextFile f;
  ASSIGN(f, dir_.sub("a.txt"));
  REWRITE(f);
  WRITESTR(f, "12 13");
  RESET(f);  // written out and closed, then opened for input
  EXPECT_EQ(READINT(f), 12);
  RESET(f);  // from the start again
  EXPECT_EQ(READINT(f), 12);
  EXPECT_EQ(READINT(f), 13);
  REWRITE(f);
  // Read before CLOSE: REWRITE itself empties the file.
  EXPECT_EQ(dir_.read("a.txt"), "");
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 0);
  CLOSE(f);
  EXPECT_EQ(IORESULT(), 103);

  TextFile missing;
  ASSIGN(missing, dir_.sub("nothing-here"));
  RESET(missing);
  EXPECT_EQ(IORESULT(), 2);
  // A RESET that fails leaves the file closed but still named, so CLOSE gives 103 and a later
  // RESET could try again.
  EXPECT_EQ(missing.state, FileState::CLOSED);
  CLOSE(missing);
  EXPECT_EQ(IORESULT(), 103);
}

TEST_F(States, AssignCutsALongNameAndTakesTheDefaultLineBreak) {
  TextFile f;
  // 45 bytes more than a name may have. The string built from f.name below ends at a NUL, so the
  // test also needs one right after the cut name.
  ASSIGN(f, std::string(kittest::NAMESIZE + 45, 'n'));
  EXPECT_EQ(f.name_len, kittest::NAMESIZE);
  EXPECT_EQ(std::string(f.name), std::string(kittest::NAMESIZE, 'n'));
  const struct {
    int style;
    std::string bytes;
  } styles[] = {{0, "\n"}, {1, "\r\n"}, {2, "\r"}};
  // ASSIGN copies the default into the TextFile, so f has to be assigned again to take up each new
  // style.
  for (const auto& s : styles) {
    rt::default_linebreak_style = s.style;
    ASSIGN(f, "x");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(f.linebreak), f.linebreak_len), s.bytes);
  }
  // Back to CR LF, because the default is shared by the whole process.
  rt::default_linebreak_style = 1;
}

}  // namespace
