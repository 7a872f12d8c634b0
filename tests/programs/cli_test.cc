// The command-line layer that every program's --help, --version and usage
// error go through, run in a child on pipes of the test's making.
#include "runtime/cli.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "runtime/textfile.h"
#include "tests/support/child.h"

namespace {

// Functions that print or end the program run in a child process, where output, error text and
// exit status are compared with the expected ones. The decimal and table parsers are called in the
// test process itself, and their return values and results are compared row by row. The table
// tests share one option table, whose rows and parsed values are both indexed by the same enum.
struct CliCase {
  const char* what;
  // The return value becomes the child's exit status. The usage_error bodies return 0 afterwards,
  // so an expected 64 or 3 can come only from usage_error ending the process itself.
  std::function<int()> body;
  std::string out, err;
  int status;
};

TEST(Cli, LinesVersionAndUsageError) {
  const CliCase cases[] = {
      {"lines, each with the line end", [] { cli::put_lines("usage: x\n  --help  this text\n"); return IORESULT(); },
       "usage: x\n  --help  this text\n", "", 0},
      {"a last part without a line break stays without one", [] { cli::put_lines("one\ntwo"); return IORESULT(); },
       "one\ntwo", "", 0},
      {"the version after the program's name", [] { cli::put_version("casegen"); return IORESULT(); },
       std::string("casegen ") + KIT_VERSION + "\n", "", 0},
      {"a usage error with its summary and the usage status",
       [] { cli::usage_error("casegen: unknown option --x", "usage: casegen [--seed S]"); return 0; }, "",
       "casegen: unknown option --x\nusage: casegen [--seed S]\n", 64},
      {"a usage error with a status of its own and no summary",
       [] { cli::usage_error("FAIL expects at least three arguments", nullptr, 3); return 0; }, "",
       "FAIL expects at least three arguments\n", 3},
  };
  for (const CliCase& c : cases) {
    SCOPED_TRACE(c.what);
    const kittest::RunResult r = kittest::run_child(kittest::RunOptions(), c.body);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.status, c.status);
  }
}

// A write that fails leaves its code for the caller, who decides whether it
// stops the program (casegen, ticketgen) or not (game, the checker).
TEST(Cli, AFailedWriteLeavesItsCodePending) {
  kittest::RunOptions opts;
  // This device opens normally but fails each write with a full-disk error, so put_lines meets a
  // real failure.
  opts.stdout_path = "/dev/full";
  const kittest::RunResult r = kittest::run_child(opts, [] {
    cli::put_lines("text\n");
    return IORESULT() != 0 ? 1 : 0;
  });
  EXPECT_EQ(r.status, 1);
}

// The one rule of every program's decimal values: what one parser took
// and another refused is now the same everywhere.
TEST(Cli, ParseDecimal) {
  // Longer than the 19 digits of INT64_MAX yet worth only 5, so a parser that judged overflow by
  // length would fail here.
  const std::u16string zeros_05 = std::u16string(19, u'0') + u"05";  // 21 digits
  struct Case {
    std::u16string text;
    // Both bounds are inclusive: 4294967295 passes with that same hi, and 4294967296 does not.
    std::int64_t lo, hi;
    bool ok;
    std::int64_t value;
  };
  // The value alone does not decide: "-0" is accepted from INT32_MIN up but refused from 0 up,
  // although 0 lies in both ranges.
  const Case cases[] = {
      {u"5", 0, 9, true, 5},
      {u"05", 0, 9, true, 5},
      {u"00000000005", 0, INT32_MAX, true, 5},
      {zeros_05, 0, INT32_MAX, true, 5},
      {zeros_05, INT32_MIN, INT32_MAX, true, 5},
      {u"-0", INT32_MIN, INT32_MAX, true, 0},
      {u"-0", 0, INT32_MAX, false, 0},
      {u"-5", 1, 100000, false, 0},
      {u"-2147483648", INT32_MIN, INT32_MAX, true, INT32_MIN},
      {u"-2147483649", INT32_MIN, INT32_MAX, false, 0},
      {u"2147483648", INT32_MIN, INT32_MAX, false, 0},
      {u"4294967295", 0, 4294967295LL, true, 4294967295LL},
      {u"4294967296", 0, 4294967295LL, false, 0},
      {u"99999999999999999999999", 0, 4294967295LL, false, 0},
      {u"-9223372036854775808", INT64_MIN, INT64_MAX, true, INT64_MIN},
      {u"9223372036854775807", INT64_MIN, INT64_MAX, true, INT64_MAX},
      {u"9223372036854775808", INT64_MIN, INT64_MAX, false, 0},
      {u"0", 1, 100000, false, 0},
      {u"+5", 0, 9, false, 0},
      {u"", 0, 9, false, 0},
      {u"-", INT32_MIN, INT32_MAX, false, 0},
      {u" 5", 0, 9, false, 0},
      {u"5 ", 0, 9, false, 0},
      {u"0x10", 0, INT32_MAX, false, 0},
      {u"\uff15", 0, 9, false, 0},  // a full-width digit five
  };
  for (const Case& c : cases) {
    // Narrowing each UTF-16 unit to a byte garbles the full-width digit, but only in this label;
    // the parser gets the unchanged text.
    SCOPED_TRACE(std::string(c.text.begin(), c.text.end()) + " in " + std::to_string(c.lo) + ".." +
                 std::to_string(c.hi));
    // A refused parse must leave the output untouched. No accepted row has the value -1, so the
    // marker cannot be mistaken for a result.
    std::int64_t v = -1;
    EXPECT_EQ(cli::parse_decimal(c.text, c.lo, c.hi, &v), c.ok);
    EXPECT_EQ(v, c.ok ? c.value : -1);
  }
}

// The order must match TABLE, because these names index both TABLE and Parsed::values; ROWS stays
// last as the count.
enum Row { SEED, SHAPE, OUT, LF, COUNT, HELP, ONLY, KATTIS, ROWS };
// The null pointer ends the list, and a word's position is its parsed number: "equal" gives 2.
const char* const WORDS[] = {"random", "tie", "equal", nullptr};
const cli::Option TABLE[ROWS] = {
    cli::number("--seed", -5, 300, "  --seed S\n"),
    cli::word("--shape", WORDS, "  --shape W\n"),
    cli::path("--out", "a file", nullptr),
    cli::flag("--lf", "--count", "  --lf\n"),
    cli::after_rest(cli::number("--count", 0, 9, "  --count N\n      two lines\n")),
    cli::action("--help", "  --help\n"),
    cli::after_rest(cli::repeatable(cli::flag("--only", nullptr, nullptr))),
    cli::rest("--kattis"),
};

TEST(Cli, ParseByTable) {
  struct Case {
    const char* what;
    std::vector<std::u16string> args;
    std::string problem;
    std::vector<std::u16string> operands;
  };
  // In "--out --lf" the second argument is consumed as the file name, so the rule that --lf needs
  // --count never applies. In the row with --frob, the arguments y, --frob, --help and the second
  // --kattis are passed over after the first --kattis, leaving x as the sole operand.
  const Case cases[] = {
      {"both value forms", {u"--seed=-0", u"--shape", u"tie", u"--out=a=b", u"--count", u"7", u"--lf"}, "", {}},
      {"a value may start with '-'", {u"--out", u"--lf"}, "", {}},
      {"operands up to the limit, '-' among them", {u"-", u"x"}, "", {u"-", u"x"}},
      {"an operand past the limit", {u"a", u"b", u"c"}, "unknown option c", {}},
      {"an unknown option, shown visibly", {u"--x\r"}, "unknown option --x\\r", {}},
      {"a flag takes no value", {u"--lf=1"}, "unknown option --lf=1", {}},
      {"a missing value", {u"--seed"}, "--seed needs a value", {}},
      {"an empty file name", {u"--out="}, "--out needs a file", {}},
      {"twice, before the second value is read", {u"--seed", u"1", u"--seed", u"x"}, "--seed given twice", {}},
      {"a flag twice", {u"--count", u"1", u"--lf", u"--lf"}, "--lf given twice", {}},
      {"a number out of range", {u"--seed", u"301"}, "--seed takes a number from -5 to 300, not '301'", {}},
      {"a word not in the list", {u"--shape=sorted"}, "--shape takes random, tie or equal, not 'sorted'", {}},
      {"a row that needs another", {u"--lf"}, "--lf needs --count", {}},
      {"an action ends the reading", {u"--help", u"--seed"}, "", {}},
      {"a repeatable flag", {u"--only", u"--only"}, "", {}},
      {"after REST only after_rest rows are read", {u"x", u"--kattis", u"y", u"--frob", u"--help", u"--only", u"--kattis"},
       "", {u"x"}},
      {"an after_rest row once on each side", {u"--count", u"1", u"--kattis", u"--count=2"}, "", {}},
      {"an after_rest row twice after REST", {u"--kattis", u"--count=1", u"--count", u"2"}, "--count given twice", {}},
      {"a bad value after REST", {u"--kattis", u"--count", u"10"}, "--count takes a number from 0 to 9, not '10'", {}},
      {"a problem before an action is the one reported", {u"--seed", u"x", u"--help"},
       "--seed takes a number from -5 to 300, not 'x'", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    cli::Parsed p;
    // The 2 is the operand limit, which is why a and b pass and c is reported as an unknown
    // option.
    EXPECT_EQ(cli::parse(c.args, TABLE, ROWS, 2, &p), c.problem);
    if (!c.problem.empty()) continue;
    EXPECT_EQ(p.operands, c.operands);
  }
  cli::Parsed p;
  ASSERT_EQ(cli::parse({u"--seed=-0", u"--shape", u"equal", u"--out=a=b", u"--count", u"7"}, TABLE, ROWS, 0, &p), "");
  EXPECT_EQ(p.values[SEED].number, 0);
  EXPECT_EQ(p.values[SHAPE].number, 2);
  EXPECT_EQ(p.values[OUT].text, u"a=b");
  EXPECT_EQ(p.values[COUNT].number, 7);
  // The dependency runs one way: --count may stand without --lf.
  EXPECT_FALSE(p.values[LF].given);
  EXPECT_EQ(p.action, nullptr);
  ASSERT_EQ(cli::parse({u"--count", u"3", u"--kattis", u"--count=5"}, TABLE, ROWS, 0, &p), "");
  // Each side of --kattis has its own mark, so one --count on either side is no duplicate, while
  // two on the same side are.
  EXPECT_TRUE(p.values[COUNT].given && p.values[COUNT].given_after_rest && p.values[KATTIS].given);
  EXPECT_EQ(p.values[COUNT].number, 5);  // the later one
  EXPECT_FALSE(p.unknown);
  EXPECT_EQ(cli::parse({u"-v"}, TABLE, ROWS, 2, &p), "unknown option -v");
  EXPECT_EQ(p.unknown, std::u16string(u"-v"));
  ASSERT_EQ(cli::parse({u"--help", u"--frobnicate"}, TABLE, ROWS, 0, &p), "");
  // The action is a pointer into the caller's table, so the table must outlive the parsed result.
  EXPECT_EQ(p.action, &TABLE[HELP]);
  // Help follows table order, and rows without help text, such as --out and --only, add nothing.
  EXPECT_EQ(cli::help_lines(TABLE, ROWS), "  --seed S\n  --shape W\n  --lf\n  --count N\n      two lines\n  --help\n");
}

}  // namespace
