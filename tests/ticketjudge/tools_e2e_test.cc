// The checker's starts for a problem setter: the jury's answer of a case
// (--answer), which every form of the checker must accept, and the input
// validator (--validate), one row per rule of the case's form.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"
#include "tests/ticketjudge/run_to_end.h"

namespace {

using tjtest::run_to_end;

// The reference answer worked out here: the ticket held by the fewest
// clients, the smallest on a tie; its holders in ascending order.
std::string model_answer(const std::string& text) {
  // Works through the example "3 10 5\n5 3 5\n" like this: ticket 3 has one holder and ticket 5
  // has two, so the lucky ticket is 3 and m is 1. The first number is 10 * 3 - 5 * 1 = 25, the
  // only holder is client 2, and the answer reads "25 1\n2\n".
  std::istringstream in(text);
  std::int64_t n = 0, alpha = 0, beta = 0;
  in >> n >> alpha >> beta;
  // N sizes the vector before any ticket is read, so this function must be given well-formed cases
  // only. A negative N would turn into a huge size here.
  std::vector<std::int64_t> t(static_cast<std::size_t>(n));
  std::map<std::int64_t, std::int64_t> holders;
  for (std::int64_t& x : t) {
    in >> x;
    holders[x]++;
  }
  // m starts above any possible count, so the first ticket of the map is taken whatever its count.
  // The map runs in ascending order and the comparison below is strict, so a later ticket with the
  // same count does not replace a smaller one.
  std::int64_t lucky = 0, m = n + 1;
  for (const auto& [ticket, count] : holders)
    if (count < m) {
      m = count;
      lucky = ticket;
    }
  // Needs 64-bit arithmetic: ALPHA times N reaches about 2.1e14 in size at the limits, far beyond
  // 32 bits.
  std::string out = std::to_string(alpha * n - beta * m) + " " + std::to_string(m) + "\n";
  // The separator stays empty until one holder has been written, so the line has no blank at its
  // start or end. The comparison in the test is byte for byte and would show one.
  std::string sep;
  for (std::size_t k = 0; k < t.size(); k++)
    if (t[k] == lucky) {
      // Clients are numbered from 1, the vector from 0.
      out += sep + std::to_string(k + 1);
      sep = " ";
    }
  return out + "\n";
}

std::string make_case(const std::vector<std::string>& args) {
  // EXPECT rather than ASSERT, as gtest's ASSERT macros can only return from functions without a
  // result. When the generator fails, the failure is recorded and the caller goes on with whatever
  // was printed.
  kittest::RunResult r = run_to_end("ticketgen", args);
  EXPECT_EQ(r.status, 0) << r.err;
  return r.out;
}

// Over cases of every shape: the answer is the reference, byte for byte, and
// every form of the checker accepts it, as the participant's answer and as
// the jury's.
TEST(Answer, EveryFormAcceptsWhatItWrites) {
  std::vector<std::string> cases = {kittest::example_case()};
  // Five shapes, three sizes and two seeds give 30 combinations, less the two left out below. With
  // the example and the three cases pushed after the loop, 32 cases are run.
  const char* const shapes[] = {"random", "distinct", "equal", "tie", "unique-min"};
  for (const char* shape : shapes)
    for (const char* n : {"1", "7", "300"})
      for (const char* seed : {"1", "2"}) {
        // The random shape gets a fixed --values of 5 at each size; the other shapes get the same
        // number as --n.
        const std::string values = std::string(shape) == "random" ? "5" : n;
        // A tie needs two different tickets with equally many holders, which one client cannot
        // give.
        if ((std::string(shape) == "tie" && std::string(n) == "1")) continue;
        cases.push_back(make_case({"--seed", seed, "--n", n, "--values", values, "--shape", shape}));
      }
  cases.push_back(make_case({"--seed", "3", "--shape", "max-pos", "--values", "2"}));
  cases.push_back(make_case({"--seed", "3", "--shape", "max-neg", "--values", "1"}));
  // ALPHA at its lower limit times 5 clients is -10737418240, which no longer fits in 32 bits.
  // BETA of -1 then adds m instead of taking it away, so the signs of both factors are tested too.
  cases.push_back(make_case({"--seed", "4", "--n", "5", "--alpha", "-2147483648", "--beta", "-1", "--values", "3"}));

  for (std::size_t k = 0; k < cases.size(); k++) {
    SCOPED_TRACE("case " + std::to_string(k) + ": " + cases[k].substr(0, 60));
    // A new folder for each case, so an answer left by the case before cannot pass for this one's.
    kittest::TempDir dir;
    dir.write("case/LOTTERY.INP", cases[k]);
    const std::string in = dir.sub("case/LOTTERY.INP");

    dir.mkdir("part");
    kittest::RunResult r = run_to_end("ticketjudge", {"--answer", in, dir.sub("part/LOTTERY.OUT")});
    // ASSERT, because the remaining steps of this case read the file that this run should have
    // written.
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out + r.err, "");
    const std::string ans = dir.sub("part/LOTTERY.OUT");
    EXPECT_EQ(dir.read("part/LOTTERY.OUT"), model_answer(cases[k]));
    // The same bytes on standard output, from the case on standard input.
    r = run_to_end("ticketjudge", {"--answer", "-"}, cases[k]);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dir.read("part/LOTTERY.OUT"));

    // The same file stands as the participant's answer and as the jury's, so what --answer writes
    // has to hold up in both roles. Acceptance is status 0 in this form.
    r = run_to_end("ticketjudge", {in, ans, ans});
    EXPECT_EQ(r.status, 0) << r.err;
    dir.mkdir("feedback");
    // With a folder as the third argument, the participant's answer comes on standard input and
    // acceptance is status 42 instead of 0. The judge message is shown on a mismatch, since the
    // verdict's reason is kept there.
    r = run_to_end("ticketjudge", {in, ans, dir.sub("feedback")}, dir.read("part/LOTTERY.OUT"));
    EXPECT_EQ(r.status, 42) << dir.read("feedback/judgemessage.txt");
    r = run_to_end(tjtest::cms_checker(), {in, ans, ans});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1.0" + kittest::eol());
    // Without arguments the checker takes two folders from standard input, one a line: the case's,
    // then the participant's. This is why both files above are called LOTTERY and lie in folders
    // of their own.
    r = run_to_end("ticketjudge", {}, dir.sub("case") + "\n" + dir.sub("part") + "\n");
    EXPECT_EQ(r.status, 0);
    // Only the last 16 bytes are compared, as other lines may come before the verdict. std::min
    // keeps the start at 0 when the output is shorter; a plain subtraction would wrap around and
    // substr would throw. The line ends are CR LF here on each platform, unlike those of
    // kittest::eol().
    const std::string accepted = "\r\nCorrect\r\n1.0\r\n";
    EXPECT_EQ(r.out.substr(r.out.size() - std::min(r.out.size(), accepted.size())), accepted) << r.out;
  }
}

// A case that no answer could be judged against: one FAIL line naming the
// case, status 3, and no answer file.
TEST(Answer, BrokenCasesFailAndWriteNothing) {
  struct Row {
    const char* what;
    const char* text;  // nullptr: no such file
    std::string reason;
  };
  const std::vector<Row> rows = {
      {"N = 0", "0 10 5\r\n", "N is 0, so no answer could be accepted"},
      {"negative N", "-2 10 5\r\n", "N is -2, so no answer could be accepted"},
      {"too many clients", "100001 1 1\r\n", "Too many clients: 100001"},
      {"ends early", "6 10 5\r\n5 3 5\r\n", "the file ends after 3 of its 6 tickets"},
      {"negative ticket", "3 10 5\r\n4 -7 4\r\n", "ticket -7 of client 2 is negative"},
      {"invalid number", "6 ten 5\r\n", "Invalid input"},
      {"missing file", nullptr, "No such file"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    kittest::TempDir dir;
    // With a null text nothing is written, so the path stays free and the run meets a missing
    // file.
    if (row.text) dir.write("in", row.text);
    kittest::RunResult r = run_to_end("ticketjudge", {"--answer", dir.sub("in"), dir.sub("ans")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    // The whole of standard error is compared, so a second line or an extra word fails the test as
    // well.
    EXPECT_EQ(r.err, "FAIL case " + dir.sub("in") + ": " + row.reason + kittest::eol());
    EXPECT_FALSE(dir.exists("ans"));
  }
}

// A case or an answer file that does not open is named with the reason, in
// the wording of every program; nothing is written.
TEST(Answer, FilesThatDoNotOpenAreNamedWithTheReason) {
  const struct {
    const char* what;
    std::vector<std::string> args;  // in the temporary folder, after --answer ("sub" is a folder there)
    std::string line;
  } rows[] = {
      {"case missing", {"none", "ans"}, "FAIL case none: No such file"},
      {"case a folder", {"sub"}, "FAIL case sub: Is a folder"},
      {"case in a missing folder", {"no/in", "ans"}, "FAIL case no/in: No such folder"},
      {"answer a folder", {"in", "sub"}, "FAIL answer sub: Is a folder"},
      {"answer in a missing folder", {"in", "no/ans"}, "FAIL answer no/ans: No such folder"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    kittest::TempDir dir;
    dir.write("in", kittest::example_case());
    dir.mkdir("sub");
    std::vector<std::string> args = {"--answer"};
    args.insert(args.end(), row.args.begin(), row.args.end());
    // Runs inside the temporary folder, so the relative names of the rows can be used as they are
    // and the messages must repeat them exactly as given, not as full paths.
    const kittest::RunResult r = run_to_end("ticketjudge", args, "", dir.path());
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.line + kittest::eol());
    EXPECT_FALSE(dir.exists("ans"));
  }
}

// An answer on standard output that cannot be written: a reader that stopped
// (a pipe into head) and a full disk are told apart; the status is 3 for both.
TEST(Answer, ClosedPipeIsNoFullDisk) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs a POSIX pipe and /dev/full";
  kittest::TempDir dir;
  std::string big = "100000 0 5\n";
  // All 100000 clients hold ticket 3, so the answer has to list each of them. That makes about 589
  // KB of output from a simple case, enough to be still under way when the writing fails.
  for (int i = 0; i < 100000; i++) big += "3\n";
  dir.write("in", big);
  const struct {
    bool reader_gone;
    std::string line;
  } rows[] = {{true, "FAIL answer standard output: the pipe was closed by its reader"},
              {false, "FAIL answer standard output: Disk Full"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.line);
    // Calls kittest::run directly, because run_to_end has no parameters for where standard output
    // goes.
    kittest::RunOptions opts;
    opts.program = "ticketjudge";
    opts.args = {"--answer", dir.sub("in")};
    if (row.reader_gone)
      opts.stdout_reader_gone = true;
    else
      opts.stdout_path = "/dev/full";
    kittest::RunResult r = kittest::run(opts);
    // Writing to a pipe without a reader raises SIGPIPE, which by default ends the process. A
    // signal of 0 shows that the program lived on to report the error itself.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, row.line + kittest::eol());
  }
}

// Covers an answer path that is a folder and the wrong numbers of arguments, none and three. The
// messages are compared by their beginning only: rfind with position 0 can match nowhere but at
// the start, so the rest of the line may change freely.
TEST(Answer, UsageAndUnwritableAnswer) {
  kittest::TempDir dir;
  dir.write("in", kittest::example_case());
  dir.mkdir("folder");
  kittest::RunResult r = run_to_end("ticketjudge", {"--answer", dir.sub("in"), dir.sub("folder")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err.rfind("FAIL answer " + dir.sub("folder") + ": ", 0), 0u) << r.err;
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--answer"}, {"--answer", dir.sub("in"), dir.sub("a"), dir.sub("b")}}) {
    r = run_to_end("ticketjudge", args);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.rfind("FAIL --answer expects INPUT [ANSWER]", 0), 0u) << r.err;
    EXPECT_FALSE(dir.exists("a"));
  }
}

// ---- the validator ----------------------------------------------------------------

struct Invalid {
  const char* rule;
  std::string text;
  std::string message;  // after "standard input: "
};

const std::vector<Invalid>& invalid_cases() {
  // Columns count bytes from 1, and a bad number is named at its first byte: in "1 0x1 1" ALPHA
  // starts at column 3. The literal of the byte-order mark is in two pieces because a hex escape
  // takes in each hex digit after it, so "\xBF1" would be read as one character.
  static const std::vector<Invalid> rows = {
      {"empty file", "", "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found the end of the file"},
      {"byte-order mark", "\xEF\xBB\xBF" "1 1 1\n5\n",
       "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found a byte-order mark"},
      {"N of 0", "0 1 1\n", "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found '0' (out of range)"},
      {"N above 100000", "100001 1 1\n",
       "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found '100001' (out of range)"},
      {"a plus sign", "+1 1 1\n5\n",
       "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found '+1' (no '+' sign)"},
      {"a leading zero", "01 1 1\n5\n",
       "line 1, column 1: expected the number of clients N, a number from 1 to 100000, found '01' (a leading zero)"},
      {"a base prefix", "1 0x1 1\n5\n",
       "line 1, column 3: expected ALPHA, a number from -2147483648 to 2147483647, found '0x1' (not a plain decimal number)"},
      {"minus zero", "1 -0 1\n5\n", "line 1, column 3: expected ALPHA, a number from -2147483648 to 2147483647, found '-0' (-0)"},
      {"ALPHA above 32 bits", "1 2147483648 1\n5\n",
       "line 1, column 3: expected ALPHA, a number from -2147483648 to 2147483647, found '2147483648' (out of range)"},
      {"BETA below 32 bits", "1 1 -2147483649\n5\n",
       "line 1, column 5: expected BETA, a number from -2147483648 to 2147483647, found '-2147483649' (out of range)"},
      {"two blanks", "1  1 1\n5\n", "line 1, column 3: expected ALPHA, a number from -2147483648 to 2147483647, found a blank"},
      {"a TAB", "1\t1 1\n5\n", "line 1, column 2: expected one blank after N, found a TAB"},
      {"more on the first line", "1 1 1 7\n5\n", "line 1, column 6: expected a line end after BETA, found a blank"},
      {"a lone CR", "1 1 1\r5\r", "line 1, column 6: expected a line end after BETA, found a lone CR"},
      {"mixed line ends", "2 1 1\r\n5\n6\r\n",
       "line 2, column 2: expected a line end after ticket 1 of 2 in the style of the first line (CR LF), found LF"},
      {"a negative ticket", "2 1 1\n5 -1\n",
       "line 2, column 3: expected ticket 2 of 2, a number from 0 to 2147483647, found '-1'"},
      {"a ticket above 32 bits", "1 1 1\n2147483648\n",
       "line 2, column 1: expected ticket 1 of 1, a number from 0 to 2147483647, found '2147483648' (out of range)"},
      {"a word for a ticket", "1 1 1\n5\xC3\xA9\n",
       "line 2, column 1: expected ticket 1 of 1, a number from 0 to 2147483647, found '5\\xC3\\xA9' (not a plain decimal number)"},
      {"a blank before a ticket", "2 1 1\n 5\n6\n",
       "line 2, column 1: expected ticket 1 of 2, a number from 0 to 2147483647, found a blank"},
      {"an empty line between tickets", "2 1 1\n5\n\n6\n",
       "line 3, column 1: expected ticket 2 of 2, a number from 0 to 2147483647, found a line end (LF)"},
      {"too few tickets", "3 1 1\n5\n6\n", "line 4, column 1: expected ticket 3 of 3, a number from 0 to 2147483647, found the end of the file"},
      {"too many tickets on the last line", "2 1 1\n5 6 7\n",
       "line 2, column 4: expected a line end after the last ticket, found a blank"},
      {"too many tickets", "2 1 1\n5\n6\n7\n", "line 4, column 1: expected the end of the file after the last line end, found '7'"},
      {"no last line end", "1 1 1\n5", "line 2, column 2: expected a line end after the last ticket, found the end of the file"},
      {"an empty last line", "1 1 1\n5\n\n",
       "line 3, column 1: expected the end of the file after the last line end, found a line end (LF)"},
      {"byte 26 at the end", "1 1 1\r\n5\r\n\x1A",
       "line 3, column 1: expected the end of the file after the last line end, found byte 26 (Ctrl-Z)"},
  };
  return rows;
}

// Runs each row in the plain form, where an invalid case gives status 1, and in the Kattis form,
// where it gives 43. The n_max flag stands for those a package may pass and must not change the
// verdict.
TEST(Validate, InvalidCasesNameTheirLineAndColumn) {
  for (const Invalid& row : invalid_cases()) {
    SCOPED_TRACE(row.rule);
    kittest::RunResult r = run_to_end("ticketjudge", {"--validate"}, row.text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "standard input: " + row.message + kittest::eol());
    r = run_to_end("ticketjudge", {"--validate", "--kattis", "n_max=5"}, row.text);
    EXPECT_EQ(r.status, 43);
  }
}

// --lf-only: a CR is refused wherever it stands, at its own line and
// column, in the plain and the Kattis form (there anywhere among the flags).
TEST(Validate, LfOnlyRefusesEveryCr) {
  const struct {
    const char* text;
    std::string message;  // after "standard input: "
  } rows[] = {
      {"1 1 1\r\n5\r\n", "line 1, column 6: expected an LF line end after BETA, found a line end (CR LF)"},
      {"2 1 1\n5\r\n6\n", "line 2, column 2: expected an LF line end after ticket 1 of 2, found a line end (CR LF)"},
      {"2 1 1\n5\r6\n", "line 2, column 2: expected an LF line end after ticket 1 of 2, found a lone CR"},
      {"1 1 1\n5\r\n", "line 2, column 2: expected an LF line end after the last ticket, found a line end (CR LF)"},
      {"1 1 1\n5\n\r", "line 3, column 1: expected the end of the file after the last line end, found a lone CR"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    kittest::RunResult r = run_to_end("ticketjudge", {"--validate", "--lf-only"}, row.text);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "standard input: " + row.message + kittest::eol());
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--validate", "--lf-only", "--kattis", "flag"}, {"--validate", "--kattis", "flag", "--lf-only"}}) {
      r = run_to_end("ticketjudge", args, row.text);
      EXPECT_EQ(r.status, 43);
      EXPECT_EQ(r.err, "standard input: " + row.message + kittest::eol());
    }
  }
  // Counterpart to the rows above: a case with LF line ends passes, so --lf-only does not simply
  // refuse whatever it is given. Both tickets share a line, which the form allows.
  kittest::RunResult r = run_to_end("ticketjudge", {"--validate", "--kattis", "--lf-only"}, "2 1 1\n5 6\n");
  EXPECT_EQ(r.status, 42);
  EXPECT_EQ(r.out + r.err, "");
}

// The Kattis form validates the INPUT named before --kattis, and standard
// input without one; a name among the flags after --kattis is a flag.
TEST(Validate, KattisFormReadsTheFileNamedBeforeKattis) {
  kittest::TempDir dir;
  dir.write("valid.in", "2 10 5\n5 3\n");
  dir.write("invalid.in", "2 10 5\n5\n");
  // Invalid as a case, so a run that read it in place of the named file would give 43 where the
  // row expects 42.
  const std::string broken = "x\n";  // on standard input, where nothing should read it
  const struct {
    std::vector<std::string> args;
    std::string input;
    // 42 for a valid case, 43 for an invalid one, 3 when the case could not be read at all.
    int status;
    std::string err;
  } rows[] = {
      {{"--validate", dir.sub("valid.in"), "--kattis"}, broken, 42, ""},
      {{"--validate", dir.sub("valid.in"), "--kattis", dir.sub("invalid.in"), "--flag"}, broken, 42, ""},
      {{"--validate", "--lf-only", dir.sub("invalid.in"), "--kattis"}, broken, 43,
       dir.sub("invalid.in") + ": line 3, column 1: expected ticket 2 of 2, a number from 0 to 2147483647, found the end of the file" +
           kittest::eol()},
      {{"--validate", "-", "--kattis"}, "1 1 1\n5\n", 42, ""},
      {{"--validate", "--kattis", dir.sub("invalid.in")}, "1 1 1\n5\n", 42, ""},
      {{"--validate", dir.sub("missing.in"), "--kattis"}, "", 3,
       "FAIL case " + dir.sub("missing.in") + ": No such file" + kittest::eol()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::RunResult r = run_to_end("ticketjudge", row.args, row.input);
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, row.err);
  }
  // Two files, or an unknown option, before --kattis: a usage error.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {"--validate", dir.sub("valid.in"), dir.sub("valid.in"), "--kattis"}, {"--validate", "--strict", "--kattis"}}) {
    // Standard input holds a valid case, so status 3 can only come from the arguments.
    kittest::RunResult r = run_to_end("ticketjudge", args, "1 1 1\n5\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err.rfind("FAIL --validate expects [--lf-only] [INPUT] [--kattis [FLAGS...]], not ", 0), 0u) << r.err;
  }
}

// The tickets may be spread over lines in any grouping, as in the third case with two on one line
// and one on each of the next two. The last two cases put ALPHA, BETA and the tickets on the ends
// of their ranges, which count as valid.
TEST(Validate, ValidCases) {
  const std::vector<std::string> valid = {
      kittest::example_case(),
      "3 10 5\n5 3 5\n",
      "4 -10 -5\r\n5 3\r\n5\r\n3\r\n",
      "1 -2147483648 2147483647\n0\n",
      "1 0 0\n2147483647\n",
  };
  for (const std::string& text : valid) {
    SCOPED_TRACE(text);
    kittest::TempDir dir;
    dir.write("case.in", text);
    kittest::RunResult r = run_to_end("ticketjudge", {"--validate", dir.sub("case.in")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out + r.err, "");
    // The same text on standard input, asked for by "-", must get the same verdict as the file.
    r = run_to_end("ticketjudge", {"--validate", "-"}, text);
    EXPECT_EQ(r.status, 0);
    // The Kattis form: the case on standard input, the package's flags ignored.
    r = run_to_end("ticketjudge", {"--validate", "--kattis", dir.sub("elsewhere"), "--strict"}, text);
    EXPECT_EQ(r.status, 42);
    EXPECT_EQ(r.out + r.err, "");
  }
}

TEST(Validate, AFileNamedInTheMessageAndOneThatCannotBeRead) {
  kittest::TempDir dir;
  dir.write("case.in", "1 1 1\n5");
  kittest::RunResult r = run_to_end("ticketjudge", {"--validate", dir.sub("case.in")});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, dir.sub("case.in") + ": line 2, column 2: expected a line end after the last ticket, found the end of the file" + kittest::eol());
  r = run_to_end("ticketjudge", {"--validate", dir.sub("missing.in")});
  EXPECT_EQ(r.status, 3);
  EXPECT_EQ(r.err, "FAIL case " + dir.sub("missing.in") + ": No such file" + kittest::eol());
  // The reasons in game's wording, a missing file's as above.
  dir.mkdir("folder");
  for (const auto& row : std::vector<std::pair<std::string, std::string>>{{dir.sub("folder"), "Is a folder"},
                                                                         {dir.sub("no/case.in"), "No such folder"}}) {
    r = run_to_end("ticketjudge", {"--validate", row.first});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, "FAIL case " + row.first + ": " + row.second + kittest::eol());
  }
  r = run_to_end("ticketjudge", {"--validate", dir.sub("case.in"), dir.sub("case.in")});
  EXPECT_EQ(r.status, 3);
}

// A fault where the validator's reads meet (it reads 64 KB at a time): a
// ticket with a letter, or a lone CR, on the bytes around 65536 and 131072,
// named at its line and column (a token's at its first byte), the whole
// token shown. Every line is 11 bytes, so the byte at offset p is byte
// p % 11 of line p / 11 + 1.
TEST(Validate, AFaultWhereTheReadsMeetIsNamedAtItsPlace) {
  const int n = 100000;
  // The first line, "100000 1 1\n", is 11 bytes long like each ticket line, and the offsets below
  // rely on that. Another N or longer ALPHA and BETA would shift them all.
  std::string text = std::to_string(n) + " 1 1\n";
  for (int k = 0; k < n; k++) text += "1000000000\n";
  kittest::TempDir dir;
  for (const long p : {65535L, 65536L, 65537L, 131071L, 131072L, 131073L, 65536L + 9, 65536L + 10}) {
    std::string bad = text;
    const long line = p / 11 + 1, column = p % 11 + 1, ticket = line - 1;
    const std::string what = "ticket " + std::to_string(ticket) + " of " + std::to_string(n);
    std::string message;
    if (column == 11) {
      bad[p] = '\r';
      message = "expected a line end after " + what + ", found a lone CR";
    } else {
      bad[p] = 'x';
      // Steps back to the first byte of the line and takes the ten bytes before its line end. For
      // p = 65535 the token is "10000000x0".
      const std::string token = bad.substr(p - (column - 1), 10);
      message = "expected " + what + ", a number from 0 to 2147483647, found '" + token + "'" +
                (column > 1 ? " (not a plain decimal number)" : "");
    }
    // A bad token is named at column 1 wherever the letter stands in it; only the lone CR is named
    // at its own column.
    const std::string where = "line " + std::to_string(line) + ", column " + std::to_string(column == 11 ? 11 : 1);
    SCOPED_TRACE(where);
    dir.write("case.in", bad);
    kittest::RunResult r = run_to_end("ticketjudge", {"--validate", dir.sub("case.in")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dir.sub("case.in") + ": " + where + ": " + message + kittest::eol());
    r = run_to_end("ticketjudge", {"--validate"}, bad);
    EXPECT_EQ(r.err, "standard input: " + where + ": " + message + kittest::eol());
  }
}

// The form of a valid case as regular expressions over its lines, worked
// out apart from the validator: the validator must agree with it on every
// case, here small valid cases changed in one byte.
bool model_valid(const std::string& text) {
  std::vector<std::string> lines;
  // The first line is read below without a look at the size, so a true result has to come with at
  // least one line.
  if (!kittest::case_lines(text, &lines)) return false;
  // The minus sign must be followed by a digit from 1 to 9, which refuses "-0" along with leading
  // zeros, and N takes no sign at all. At most ten digits are let through, so the conversions
  // below cannot overflow; the ranges are checked on the numbers afterwards.
  static const std::regex header("(0|[1-9][0-9]{0,9}) (0|-?[1-9][0-9]{0,9}) (0|-?[1-9][0-9]{0,9})");
  // At least one ticket a line, with single blanks between them, so an empty line or a blank at
  // either end does not match.
  static const std::regex tickets("(0|[1-9][0-9]{0,9})( (0|[1-9][0-9]{0,9}))*");
  std::smatch m;
  if (!std::regex_match(lines[0], m, header)) return false;
  const long long n = std::stoll(m[1]), alpha = std::stoll(m[2]), beta = std::stoll(m[3]);
  if (n < 1 || n > 100000 || alpha < INT32_MIN || alpha > INT32_MAX || beta < INT32_MIN || beta > INT32_MAX)
    return false;
  long long count = 0;
  for (std::size_t k = 1; k < lines.size(); k++) {
    if (!std::regex_match(lines[k], tickets)) return false;
    std::istringstream in(lines[k]);
    long long t = 0;
    while (in >> t) {
      // Ten digits can still be too large: 2147483648 matches the expression and is refused here.
      if (t > INT32_MAX) return false;
      count++;
    }
  }
  // Both too few and too many tickets make the case invalid, however they are spread over the
  // lines.
  return count == n;
}

TEST(Validate, AgreesWithAModelOnChangedCasesWithAndWithoutLfOnly) {
  const std::vector<std::string> bases = {"3 10 5\n5 3 5\n", "4 -10 -5\r\n5 3\r\n5\r\n3\r\n", "2 1 0\n7\n2147483647\n",
                                          "1 -2147483648 2147483647\r\n0\r\n"};
  int valid = 0;
  for (const std::string& text : kittest::changed_cases(bases, 240)) {
    // PrintToString escapes the control characters, so a changed CR or TAB can be seen in a
    // failure's trace.
    SCOPED_TRACE(::testing::PrintToString(text));
    const bool expected = model_valid(text);
    valid += expected;
    kittest::RunResult r = run_to_end("ticketjudge", {"--validate"}, text);
    EXPECT_EQ(r.status, expected ? 0 : 1) << r.err;
    // A message must appear exactly when the case is invalid: a silent refusal fails here, and so
    // does a complaint about a valid case.
    EXPECT_EQ(r.err.empty(), expected);
    // --lf-only: the same, and a CR anywhere refused.
    const bool lf = expected && text.find('\r') == std::string::npos;
    r = run_to_end("ticketjudge", {"--validate", "--lf-only"}, text);
    EXPECT_EQ(r.status, lf ? 0 : 1) << r.err;
  }
  // Both verdicts were met.
  EXPECT_GT(valid, 0);
  // 240 is the number of cases asked for above, so a smaller count means that at least one was
  // invalid. Without these two checks, a set with a single verdict would pass while testing half
  // of the agreement.
  EXPECT_LT(valid, 240);
}

}  // namespace
