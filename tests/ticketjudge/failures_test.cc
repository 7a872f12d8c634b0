/*
 * Raises failures through the runtime's error hook, GENERR and raise_out_of_memory, catches them
 * as Exception pointers, and checks their class, text, raise location and backtrace; a separate
 * test covers xml_escape. The fixture installs the failure layer before each of its tests, because
 * raised_by depends on the hook turning a code into a C++ throw. Helpers hand the caught pointer
 * out of the handler, so the object must outlive the catch block, and the tests finish with it
 * through drop_failure. The pending I/O code is global state that the code-table test sets and
 * resets itself.
 */
#include "ticketjudge/failures.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "runtime/iocode.h"  // the pending code, set directly
#include "runtime/rterror.h"
#include "runtime/textfile.h"
#include "ticketjudge/forms.h"

namespace {

class Failures : public ::testing::Test {
 protected:
  void SetUp() override { install_failure_layer(); }
};

// The object that a run-time error raised through the library's hook becomes.
Exception* raised_by(std::uint16_t code) {
  try {
    // 0x1234 is a made-up raise address; the table test expects it back unchanged in
    // raise_location.
    rt::raise_error(code, 0x1234, 0);
  } catch (Exception* e) {
    return e;
  }
  // Reached only if raise_error returns normally; callers turn the null into a test failure.
  return nullptr;
}

struct CodeCase {
  std::uint16_t code;
  const char* class_name;
  const char* message;
};

// Codes without a text of their own become a plain Exception whose message pads the number to at
// least three digits: 7 gives 007, while 65535 is kept whole. 104 shows that a gap between the I/O
// codes is not treated as an I/O failure. Code 1 is left out because it yields the shared
// out-of-memory object.
const CodeCase kCodes[] = {
    {2, "EInOutError", "File not found"},
    {3, "EInOutError", "Invalid filename"},
    {4, "EInOutError", "Too many open files"},
    {5, "EInOutError", "Access denied"},
    {6, "EInOutError", "Invalid file handle"},
    {100, "EInOutError", "Read past end of file"},
    {101, "EInOutError", "Disk Full"},
    {102, "EInOutError", "File not assigned"},
    {103, "EInOutError", "File not open"},
    {105, "EInOutError", "File not open for output"},
    {106, "EInOutError", "Invalid input"},
    {7, "Exception", "Unknown Run-Time error : 007"},
    {15, "Exception", "Unknown Run-Time error : 015"},
    {99, "Exception", "Unknown Run-Time error : 099"},
    {104, "Exception", "Unknown Run-Time error : 104"},
    {150, "Exception", "Unknown Run-Time error : 150"},
    {161, "Exception", "Unknown Run-Time error : 161"},
    {200, "Exception", "Unknown Run-Time error : 200"},
    {201, "Exception", "Unknown Run-Time error : 201"},
    {215, "Exception", "Unknown Run-Time error : 215"},
    {65535, "Exception", "Unknown Run-Time error : 65535"},
};

TEST_F(Failures, ErrorCodesBecomeObjectsWithTheirTexts) {
  for (const CodeCase& c : kCodes) {
    SCOPED_TRACE(c.code);
    // A nonzero start makes the clearing visible; from 0 the check below would pass even if
    // nothing were cleared.
    rt::pending_io_code = 77;
    Exception* e = raised_by(c.code);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->class_name(), c.class_name);
    EXPECT_EQ(e->Message, c.message);
    EXPECT_EQ(e->raise_location, 0x1234u);
    if (auto* io = dynamic_cast<EInOutError*>(e)) {
      EXPECT_EQ(io->ErrorCode, c.code);
      EXPECT_EQ(rt::pending_code(), 0) << "an I/O failure clears the pending code";
    }
    drop_failure(e);
    rt::pending_io_code = 0;
  }
}

TEST_F(Failures, OutOfMemoryIsOneObjectThatSurvivesItsHandlers) {
  Exception* first = raised_by(1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first, out_of_memory_failure());
  EXPECT_STREQ(first->class_name(), "Exception");
  EXPECT_EQ(first->Message, "Out of memory");
  drop_failure(first);
  // Raised after the first drop_failure, so an equal pointer with its message intact shows that
  // dropping does not destroy the shared object.
  Exception* second = raised_by(RTE_HEAP_OVERFLOW);
  EXPECT_EQ(second, first);
  EXPECT_EQ(second->Message, "Out of memory");
  drop_failure(second);
  try {
    raise_out_of_memory();
  } catch (Exception* e) {
    EXPECT_EQ(e, first);
  }
}

struct FormatCase {
  const char* format;
  // Only refers to its array, which lives as long as the `cases` element initialised in place; a
  // copy must not outlive that.
  std::initializer_list<std::int32_t> args;
  const char* message;
};

TEST_F(Failures, GenerrFormatsItsMessage) {
  // Surplus arguments are ignored ({2, 9} prints 2), a %d without an argument stays as written,
  // and a % not followed by d is copied without using one up.
  const FormatCase cases[] = {
      {"Sai ket qua", {}, "Sai ket qua"},
      {"Invalid client number :%d", {0}, "Invalid client number :0"},
      {"Invalid client number :%d", {-2147483647 - 1}, "Invalid client number :-2147483648"},
      {"Duplicated client number: %d", {2, 9}, "Duplicated client number: 2"},
      {"Client %d does not have lucky number", {100000}, "Client 100000 does not have lucky number"},
      {"%d%d", {1, -2}, "1-2"},
      {"left %d as written", {}, "left %d as written"},
      {"100% sure %", {5}, "100% sure %"},
  };
  for (const FormatCase& c : cases) {
    try {
      GENERR(c.format, c.args);
      ADD_FAILURE() << "GENERR returned";
    } catch (Exception* e) {
      EXPECT_STREQ(e->class_name(), "Exception");
      EXPECT_EQ(e->Message, c.message);
      drop_failure(e);
    }
  }
}

// Volatile, so the compiler cannot assume the raise happens and must keep the normal return path
// through nest.
volatile bool g_raise = true;

// Inlined levels would leave no return addresses of their own, and the backtrace checks count on
// one per level.
__attribute__((noinline)) void nest(int depth) {
  if (depth == 0) {
    if (g_raise) GENERR("deep");
    return;
  }
  nest(depth - 1);
  asm volatile("");  // keeps the call from becoming a jump
}

Exception* raised_at_depth(int depth) {
  try {
    nest(depth);
  } catch (Exception* e) {
    return e;
  }
  return nullptr;
}

TEST_F(Failures, LastChanceReportShowsTheRaiseAndItsCallers) {
  Exception* e = raised_at_depth(3);
  ASSERT_NE(e, nullptr);
  // GENERR in nest(0), then nest(1..3), then this test's helpers.
  EXPECT_GE(e->return_count, 4);
  const std::string text = last_chance_text(*e);
  const std::regex form(
      "An unhandled exception occurred at \\$([0-9A-F]{8}) :\r\n"
      "Exception : deep\r\n"
      "  \\$([0-9A-F]{8})\r\n"
      "(  \\$[0-9A-F]{8}\r\n){0,16}"
      "\r\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(text, m, form)) << text;
  EXPECT_EQ(m[1], m[2]) << "the first backtrace line is the raise location";
  std::size_t lines = 0;
  for (char c : text) lines += c == '\n';
  // Four line ends are fixed: the header, the class and message, the raise location and the
  // closing blank line. Each saved return adds one, so 4 returns make 8 lines.
  EXPECT_EQ(lines, 4u + static_cast<std::size_t>(e->return_count));
  drop_failure(e);
}

TEST_F(Failures, BacktraceStopsAtSixteenReturns) {
  // Depth 40 puts 41 nest frames on the stack, well past the limit.
  Exception* e = raised_at_depth(40);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->return_count, Exception::MAX_RETURNS);
  // Three adjacent recursion levels return to the same place.
  EXPECT_EQ(e->returns[1], e->returns[2]);
  drop_failure(e);
}

}  // namespace

namespace {

TEST(XmlEscape, CharacterReferencesAndControlBytes) {
  const struct {
    // std::string rather than a char pointer, since one text holds a zero byte: its explicit
    // length 13 keeps the bytes from there on. For the references, C3 A9 carries the bits 3 and
    // 0x29, and 3 * 64 + 0x29 = 0xE9.
    std::string text, xml;
  } cases[] = {
      {"Sai ket qua", "Sai ket qua"},
      // testlib's references; the apostrophe stays.
      {"a&b<c>d\"e'f", "a&amp;b&lt;c&gt;d&quot;e'f"},
      {"&amp;", "&amp;amp;"},
      {std::string("t\tl\nc\rz\x01x\0y\x1F\x7F", 13), "t.l.c.z.x.y.\x7F"},
      // Valid UTF-8 as the reference of its code point, whatever its length.
      {"\xC3\xA9", "&#xE9;"},
      {"\xC4\x98 \xC4\x90", "&#x118; &#x110;"},
      {"\xE2\x82\xAC\xF0\x9F\x98\x80", "&#x20AC;&#x1F600;"},
      // Every other byte above ASCII as "?": stray, cut short, overlong, a
      // surrogate, and U+FFFF, which XML cannot hold.
      {"\xFF\x80", "??"},
      {"x\xC4", "x?"},
      {"\xC0\x80", "??"},
      {"\xED\xA0\x80", "???"},
      {"\xEF\xBF\xBFx", "???x"},
  };
  for (const auto& c : cases) EXPECT_EQ(xml_escape(c.text), c.xml) << c.text;
}

}  // namespace
