// The real ticketgen: the bytes of its cases against a model of the draws,
// the property of each shape, that the checker's validator takes every case
// it writes, and its usage errors.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

// Starts the real ticketgen as a child process and judges it by exit status, standard output and
// standard error. One group of tests predicts the output: Model repeats the draws, written() turns
// them into bytes, and the whole output is compared. Another group goes the other way: parse()
// reads the output back, the holders of each ticket are counted, and ticketjudge is run on the
// same bytes. The rest cover the output file, the seed taken when none is given, refused options,
// and the help and version texts. The tests share no state and can run in any order.
kittest::RunResult run_ticketgen(const std::vector<std::string>& args, const std::string& cwd = "") {
  kittest::RunOptions opts;
  opts.program = "ticketgen";
  opts.args = args;
  // An empty cwd leaves the child in the folder of the test process, since start() changes folder
  // only for a non-empty one.
  opts.cwd = cwd;
  return kittest::run(opts);
}

// All fields are 64 bits wide, so that the 32-bit limits used for ALPHA, BETA and the tickets can
// be held and calculated with without overflow.
struct Case {
  std::int64_t n = 0, alpha = 0, beta = 0;
  std::vector<std::int64_t> tickets;
};

// The written form: "N ALPHA BETA" and one ticket per line, CR LF each.
Case parse(const std::string& text) {
  Case c;
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = text.find("\r\n", at);
    EXPECT_NE(end, std::string::npos) << "a line without CR LF at byte " << at;
    // A last line without its CR LF is dropped after the failure is recorded; going on would
    // compute the next start from npos.
    if (end == std::string::npos) break;
    lines.push_back(text.substr(at, end - at));
    // Steps over both bytes of the line end. After the final CR LF this equals text.size(), so no
    // empty last line is added.
    at = end + 2;
  }
  // The failure is recorded without ending the caller, which gets a Case of zeros with no tickets.
  if (lines.empty()) {
    ADD_FAILURE() << "no header";
    return c;
  }
  std::istringstream header(lines[0]);
  header >> c.n >> c.alpha >> c.beta;
  for (std::size_t k = 1; k < lines.size(); k++) c.tickets.push_back(std::stoll(lines[k]));
  // Compares the announced N with the lines that really follow, so callers may rely on either
  // count.
  EXPECT_EQ(static_cast<std::int64_t>(c.tickets.size()), c.n);
  return c;
}

// The generator of the run-time library: MT19937 seeded with S, and RANDOM(n)
// the high half of n times the next output.
struct Model {
  // The C++ standard fixes the output sequence of mt19937 for a given seed, so the expected bytes
  // do not depend on the library in use.
  std::mt19937 mt;
  explicit Model(std::uint32_t seed) : mt(seed) {}
  // The result lies in 0..n-1: with n = 10 and an output of 2147483648 the product is 21474836480,
  // and its high half is 5. For n up to 2147483647 the product stays below 2^63, so the signed
  // multiplication cannot overflow.
  std::int64_t random(std::int64_t n) { return (n * static_cast<std::int64_t>(mt())) >> 32; }
};

// The reverse of parse(): the same header and CR LF lines, built from numbers.
std::string written(std::int64_t n, std::int64_t alpha, std::int64_t beta, const std::vector<std::int64_t>& t) {
  std::string out = std::to_string(n) + " " + std::to_string(alpha) + " " + std::to_string(beta) + "\r\n";
  for (std::int64_t x : t) out += std::to_string(x) + "\r\n";
  return out;
}

// The shapes whose draws are one pass over the clients, byte for byte.
TEST(TicketgenDraws, BytesFollowTheDocumentedOrder) {
  struct Row {
    std::vector<std::string> args;
    std::uint32_t seed;
    std::int64_t n, alpha, beta, values;
    std::string shape;
  };
  // The numbers after the seed are what ticketgen must use, including its defaults where args
  // leaves an option out: N 10, ALPHA 10, BETA 5, and a value range as large as N. The rows also
  // mix the "--n 7" and "--n=5" spellings and take both ends of the seed range.
  const std::vector<Row> rows = {
      {{"--seed", "2024"}, 2024, 10, 10, 5, 10, "random"},
      {{"--seed", "0", "--n", "7", "--values", "1000"}, 0, 7, 10, 5, 1000, "random"},
      {{"--seed=4294967295", "--n=5", "--alpha=-5", "--beta", "-7", "--values", "3"}, 4294967295u, 5, -5, -7, 3,
       "random"},
      {{"--seed", "9", "--n", "50", "--shape", "distinct"}, 9, 50, 10, 5, 50, "distinct"},
      {{"--seed", "9", "--n", "50", "--values", "2147483647", "--shape", "distinct"}, 9, 50, 10, 5, 2147483647,
       "distinct"},
      {{"--seed", "77", "--n", "20", "--values", "5", "--shape", "equal"}, 77, 20, 10, 5, 5, "equal"},
      {{"--seed", "5", "--shape", "max-pos"}, 5, 100000, 2147483647, -2147483648LL, 100000, "max"},
      {{"--seed", "5", "--shape", "max-neg", "--values", "3"}, 5, 100000, -2147483648LL, 2147483647, 3, "max"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    Model m(row.seed);
    std::vector<std::int64_t> t;
    if (row.shape == "random") {
      for (std::int64_t k = 0; k < row.n; k++) t.push_back(m.random(row.values));
    } else if (row.shape == "distinct") {
      std::set<std::int64_t> seen;
      // A repeated ticket is thrown away but has still used up a draw, so the model must redraw in
      // the same way to stay in step. The loop ends only if values is at least n; the row with 50
      // of each needs every value to turn up.
      while (static_cast<std::int64_t>(t.size()) < row.n) {
        const std::int64_t x = m.random(row.values);
        if (seen.insert(x).second) t.push_back(x);
      }
    } else if (row.shape == "equal") {
      // One draw serves all clients; a draw for each would give different tickets.
      t.assign(static_cast<std::size_t>(row.n), m.random(row.values));
    } else {
      // Counts down from the largest ticket: with values 3 the draws 0, 1, 2 give 2147483647,
      // 2147483646, 2147483645.
      for (std::int64_t k = 0; k < row.n; k++) t.push_back(2147483647 - m.random(row.values));
    }
    kittest::RunResult r = run_ticketgen(row.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    // Compared as a bool, so that a mismatch prints the first 200 bytes and not a case of 100000
    // lines.
    EXPECT_TRUE(r.out == written(row.n, row.alpha, row.beta, t)) << r.out.substr(0, 200);
  }
}

// Every shape over sizes and seeds: its property holds, and the checker's
// validator takes the case.
TEST(TicketgenShapes, EachShapeHasItsPropertyAndPassesTheValidator) {
  struct Row {
    std::string shape;
    // A flat list read two at a time, so its length must be even. An empty N means that --n is
    // left out, as the max shapes set N themselves.
    std::vector<std::string> sizes;  // --n and --values pairs
  };
  const std::vector<Row> rows = {
      {"random", {"1", "1", "30", "4", "200", "1000000"}},
      {"distinct", {"1", "1", "40", "40", "300", "2147483647"}},
      {"equal", {"1", "1", "25", "2147483647"}},
      {"tie", {"2", "2", "3", "3", "3", "1000", "40", "2", "60", "3", "500", "500"}},
      {"unique-min", {"1", "1", "3", "2", "4", "2", "50", "3", "400", "400"}},
      {"max-pos", {"", "1", "", "100000"}},
      {"max-neg", {"", "7"}},
  };
  for (const Row& row : rows) {
    for (std::size_t k = 0; k < row.sizes.size(); k += 2) {
      for (int seed = 1; seed <= 3; seed++) {
        std::vector<std::string> args = {"--seed", std::to_string(seed), "--shape", row.shape, "--values",
                                         row.sizes[k + 1]};
        if (!row.sizes[k].empty()) args.insert(args.end(), {"--n", row.sizes[k]});
        SCOPED_TRACE(::testing::PrintToString(args));
        kittest::RunResult r = run_ticketgen(args);
        ASSERT_EQ(r.status, 0) << r.err;
        const Case c = parse(r.out);
        const std::int64_t values = std::stoll(row.sizes[k + 1]);
        std::map<std::int64_t, std::int64_t> holders;
        for (std::int64_t t : c.tickets) holders[t]++;
        // One more than any ticket can have holders, so the first count always replaces it.
        std::int64_t fewest = c.n + 1;
        for (const auto& [ticket, count] : holders) fewest = std::min(fewest, count);
        std::int64_t at_fewest = 0;
        // Adds 1 for each ticket held by the fewest clients. Tickets 3 3 1 1 2 give the counts 2,
        // 1, 2 for tickets 1, 2, 3, so fewest is 1 and at_fewest is 1.
        for (const auto& [ticket, count] : holders) at_fewest += count == fewest;

        const bool max = row.shape == "max-pos" || row.shape == "max-neg";
        // Both ends are included. With values 7 a max shape may use 2147483641 to 2147483647,
        // which is seven tickets.
        const std::int64_t lo = max ? 2147483648LL - values : 0, hi = max ? 2147483647 : values - 1;
        for (std::int64_t t : c.tickets) ASSERT_TRUE(t >= lo && t <= hi) << t;
        if (max) {
          EXPECT_EQ(c.n, 100000);
          EXPECT_EQ(c.alpha, row.shape == "max-pos" ? 2147483647 : -2147483648LL);
          EXPECT_EQ(c.beta, row.shape == "max-pos" ? -2147483648LL : 2147483647);
        } else {
          EXPECT_EQ(c.n, std::stoll(row.sizes[k]));
          EXPECT_EQ(c.alpha, 10);
          EXPECT_EQ(c.beta, 5);
        }
        if (row.shape == "distinct") {
          EXPECT_EQ(static_cast<std::int64_t>(holders.size()), c.n);
        }
        if (row.shape == "equal") {
          EXPECT_EQ(holders.size(), 1u);
        }
        if (row.shape == "tie") {
          // At least two tickets must share the lowest count. With N = 3 this leaves only three
          // different tickets, since 1 + 2 holders is no tie and 3 + 0 leaves a single ticket.
          EXPECT_GE(at_fewest, 2);
        }
        if (row.shape == "unique-min") {
          // Together the two checks say that exactly one ticket has a single holder; the first
          // alone would also accept several.
          EXPECT_EQ(fewest, 1);
          EXPECT_EQ(at_fewest, 1);
        }

        kittest::RunOptions validate;
        validate.program = "ticketjudge";
        validate.args = {"--validate"};
        // The validator gets the untouched bytes, not a rewritten form of the parsed case, so line
        // ends are put before it too.
        validate.input = r.out;
        kittest::RunResult v = kittest::run(validate);
        EXPECT_EQ(v.status, 0) << v.err;
        EXPECT_EQ(v.err, "");
      }
    }
  }
}

// Where unique-min puts its one holder and which tie value is the smallest
// change with the seed: over seeds, both ends are reached.
TEST(TicketgenShapes, SeedsMoveTheLuckyClientAndTheTie) {
  std::set<std::size_t> positions;
  bool tie_not_at_smallest_ticket = false;
  for (int seed = 0; seed < 40; seed++) {
    // Without --values the range follows N, so five clients draw from five values.
    kittest::RunResult r = run_ticketgen({"--seed", std::to_string(seed), "--n", "5", "--shape", "unique-min"});
    ASSERT_EQ(r.status, 0);
    const Case c = parse(r.out);
    std::map<std::int64_t, int> holders;
    for (std::int64_t t : c.tickets) holders[t]++;
    for (std::size_t k = 0; k < c.tickets.size(); k++)
      if (holders[c.tickets[k]] == 1) positions.insert(k);

    r = run_ticketgen({"--seed", std::to_string(seed), "--n", "12", "--values", "6", "--shape", "tie"});
    ASSERT_EQ(r.status, 0);
    holders.clear();
    // The loop binds to a member of the temporary Case, which keeps the whole temporary alive
    // until the loop ends.
    for (std::int64_t t : parse(r.out).tickets) holders[t]++;
    // The lucky number is the smallest ticket of the fewest holders; the
    // case is a trap when a smaller ticket has more holders.
    int fewest = 13;
    // The start of 13 is one above the 12 clients, so the first count replaces it.
    for (const auto& [t, count] : holders) fewest = std::min(fewest, count);
    // The map is ordered, so begin() is the smallest ticket drawn. If it has 4 holders and another
    // ticket has 2, picking the smallest ticket would give the wrong answer.
    if (holders.begin()->second != fewest) tie_not_at_smallest_ticket = true;
  }
  // With N = 5 the positions run from 0 to 4, so these are the first and the last client.
  EXPECT_TRUE(positions.count(0) && positions.count(4)) << positions.size();
  EXPECT_TRUE(tie_not_at_smallest_ticket);
}

// The same bytes in a file and on standard output, also for --output -,
// which makes no file named "-".
TEST(TicketgenOutput, FileAndStandardOutputHoldTheSameBytes) {
  kittest::TempDir dir;
  const std::vector<std::string> args = {"--seed", "31", "--n", "3000", "--shape", "tie"};
  kittest::RunResult to_stdout = run_ticketgen(args);
  std::vector<std::string> to_file = args;
  to_file.insert(to_file.end(), {"--output", dir.sub("case.in")});
  kittest::RunResult r = run_ticketgen(to_file);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out + r.err, "");
  EXPECT_TRUE(dir.read("case.in") == to_stdout.out);
  std::vector<std::string> dash = args;
  dash.insert(dash.end(), {"--output", "-"});
  r = run_ticketgen(dash, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(r.out == to_stdout.out);
  EXPECT_EQ(dir.list(), std::vector<std::string>{"case.in"});
}

// A stop's report goes to standard error whether the case goes to a file or
// to standard output, which then holds nothing but the case.
TEST(TicketgenOutput, StopReportsGoToStandardError) {
  kittest::TempDir dir;
  dir.mkdir("folder");
  // A file that does not open is named, with the reason, before the report.
  const struct {
    std::string output;
    int status;
    std::string reason;
  } rows[] = {{dir.sub("folder"), 5, "Is a folder"}, {dir.sub("no/case.in"), 3, "No such folder"}};
  kittest::RunResult r;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.output);
    r = run_ticketgen({"--seed", "1", "--output", row.output});
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(kittest::starts_with_stop(
        r.err, row.status, "ticketgen: cannot open " + row.output + ": " + row.reason + kittest::eol()))
        << r.err;
  }
  if (kittest::under_runner()) return;
  for (const char* output : {"", "-"}) {
    SCOPED_TRACE(std::string("--output ") + output);
    kittest::RunOptions opts;
    opts.program = "ticketgen";
    opts.args = {"--seed", "1"};
    if (*output) opts.args.insert(opts.args.end(), {"--output", output});
    opts.stdout_path = "/dev/full";
    r = kittest::run(opts);
    EXPECT_EQ(r.status, 101);
    EXPECT_TRUE(kittest::is_stop_report(r.err, 101)) << r.err;
  }
}

// A case on standard output that its reader no longer takes (a pipe into
// head): with options the line that says so in place of the stop report,
// with the status of any failed write; without arguments the stop report,
// as ever.
TEST(TicketgenOutput, AClosedPipeIsNamedAsSuch) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs a POSIX pipe";
  const std::string line = "ticketgen: cannot write standard output: the pipe was closed by its reader";
  const struct {
    std::vector<std::string> args;
    bool named;  // else the stop report
  } rows[] = {{{"--seed", "1"}, true}, {{"--seed", "1", "--output", "-", "--lf"}, true}, {{}, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::RunOptions opts;
    opts.program = "ticketgen";
    opts.args = row.args;
    opts.stdout_reader_gone = true;
    const kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 101);
    // Without --seed the seed comes first.
    const std::string err = row.args.empty() ? r.err.substr(r.err.find('\n') + 1) : r.err;
    if (row.named)
      EXPECT_EQ(err, line + kittest::eol());
    else
      EXPECT_TRUE(kittest::is_stop_report(err, 101)) << r.err;
  }
}

// --output /dev/stdout: into a pipe (a link that names no file) the case
// goes down the pipe; when standard output is already a file, opened to
// append after what the caller wrote, the case follows that text instead
// of a new file taking the file's place.
TEST(TicketgenOutput, DevStdoutIsTheStreamItNames) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/stdout";
  kittest::RunOptions plain;
  plain.program = "ticketgen";
  plain.args = {"--seed", "5", "--n", "4"};
  const std::string expected = kittest::run(plain).out;
  ASSERT_FALSE(expected.empty());
  for (const bool to_file : {false, true}) {
    SCOPED_TRACE(to_file ? "standard output a file, appended to" : "standard output a pipe");
    kittest::TempDir dir;
    dir.write("log", "header\n");
    const std::string log = dir.sub("log");
    kittest::RunOptions opts = plain;
    opts.args.insert(opts.args.end(), {"--output", "/dev/stdout"});
    if (to_file)
      opts.in_child = [log] {
        const int fd = open(log.c_str(), O_WRONLY | O_APPEND);
        if (fd < 0 || dup2(fd, 1) < 0) _exit(99);
      };
    const kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(to_file ? dir.read("log") : r.out, (to_file ? "header\n" : "") + expected);
  }
}

// Without --seed: the seed on standard error, and the same case again from it.
TEST(TicketgenOutput, ClockSeedIsReportedAndRepeats) {
  kittest::RunResult r = run_ticketgen({"--n", "40", "--values", "1000"});
  ASSERT_EQ(r.status, 0);
  // rfind with position 0 tests for a prefix. It has to stop the test on failure, because the cut
  // below counts on those six characters.
  ASSERT_EQ(r.err.rfind("seed: ", 0), 0u) << r.err;
  // Takes off the six characters of "seed: " in front and the line end behind. With a
  // one-character line end, "seed: 123" is 10 characters long in all, and 10 - 6 - 1 leaves the 3
  // digits.
  const std::string seed = r.err.substr(6, r.err.size() - 6 - kittest::eol().size());
  // The cut went by length alone; putting the text together again proves that what was cut off at
  // the end was the line end.
  EXPECT_EQ(r.err, "seed: " + seed + kittest::eol());
  kittest::RunResult again = run_ticketgen({"--seed", seed, "--n", "40", "--values", "1000"});
  EXPECT_EQ(again.out, r.out);
}

// Leading zeros of any length, and "-0" where the range has negatives, are
// the values they spell.
TEST(TicketgenOptions, LeadingZerosAndMinusZero) {
  const kittest::RunResult r =
      run_ticketgen({"--seed", "7", "--n", std::string(19, '0') + "40", "--alpha", "-0", "--values", "0012"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, run_ticketgen({"--seed", "7", "--n", "40", "--alpha", "0", "--values", "12"}).out);
}

TEST(TicketgenOptions, UsageErrorsWriteNothing) {
  struct Row {
    std::vector<std::string> args;
    std::string reason;
  };
  const std::vector<Row> rows = {
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"--output="}, "--output needs a value"},
      {{"--alpha", "+5"}, "--alpha takes a number from -2147483648 to 2147483647, not '+5'"},
      {{"--n"}, "--n needs a value"},
      {{"--n", "3", "--n", "4"}, "--n given twice"},
      {{"--n", "0"}, "--n takes a number from 1 to 100000, not '0'"},
      {{"--n", "100001"}, "--n takes a number from 1 to 100000, not '100001'"},
      {{"--n", "-3"}, "--n takes a number from 1 to 100000, not '-3'"},
      {{"--seed", "4294967296"}, "--seed takes a number from 0 to 4294967295, not '4294967296'"},
      {{"--alpha", "2147483648"}, "--alpha takes a number from -2147483648 to 2147483647, not '2147483648'"},
      {{"--beta=-2147483649"}, "--beta takes a number from -2147483648 to 2147483647, not '-2147483649'"},
      {{"--values", "0"}, "--values takes a number from 1 to 2147483647, not '0'"},
      {{"--values", "0x10"}, "--values takes a number from 1 to 2147483647, not '0x10'"},
      {{"--shape", "sorted"}, "--shape takes random, distinct, equal, tie, unique-min, max-pos or max-neg, not 'sorted'"},
      {{"--shape", "distinct", "--n", "5", "--values", "4"}, "distinct needs --values at least N (5)"},
      {{"--shape", "tie", "--n", "1"}, "tie needs N of 2 or more"},
      {{"--shape", "tie", "--n", "5", "--values", "1"}, "tie needs --values of 2 or more"},
      {{"--shape", "tie", "--n", "5", "--values", "2"}, "tie with --values 2 needs an even N"},
      {{"--shape", "unique-min", "--n", "2"}, "unique-min needs N = 1 or N of 3 or more"},
      {{"--shape", "unique-min", "--n", "6", "--values", "1"}, "unique-min needs --values of 2 or more"},
      {{"--shape", "max-pos", "--alpha", "1"}, "--shape max-pos and max-neg set N, ALPHA and BETA themselves"},
      {{"--lf", "--n", "3", "--lf"}, "--lf given twice"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::TempDir dir;
    std::vector<std::string> args = {"--output", dir.sub("case.in")};
    args.insert(args.end(), row.args.begin(), row.args.end());
    kittest::RunResult r = run_ticketgen(args);
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("ticketgen: " + row.reason + kittest::eol() + "usage: ticketgen", 0), 0u) << r.err;
    EXPECT_FALSE(dir.exists("case.in"));
  }
}

// A quoted value: valid UTF-8 as given, the control characters and the
// bytes of no valid sequence made visible.
TEST(TicketgenOptions, AQuotedValueShowsUtf8AsGiven) {
  const struct {
    std::string value, shown;
    bool posix_only;  // bytes that are no UTF-8 reach a Windows program as U+FFFD
  } rows[] = {
      {"h\xC3\xA9\xE2\x82\xAC", "h\xC3\xA9\xE2\x82\xAC", false},
      {"a\r\x7F\x01\xC2\x9B" "b", "a\\r\\x7F\\x01\\u009Bb", false},
      {"a\xFF" "b\xC3", "a\\xFF" "b\\xC3", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.shown);
    if (row.posix_only && kittest::under_runner()) continue;
    const kittest::RunResult r = run_ticketgen({"--shape", row.value});
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    const std::string line = "ticketgen: --shape takes random, distinct, equal, tie, unique-min, max-pos or max-neg, not '" +
                             row.shown + "'" + kittest::eol();
    EXPECT_EQ(r.err.substr(0, line.size()), line);
  }
}

TEST(TicketgenOptions, HelpAndVersion) {
  kittest::RunResult r = run_ticketgen({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option :
       {"--seed", "--n", "--alpha", "--beta", "--values", "--shape", "--output", "--lf", "unique-min"})
    EXPECT_NE(r.out.find(option), std::string::npos) << option;
  r = run_ticketgen({"--version"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, std::string("ticketgen ") + KIT_VERSION + kittest::eol());
}

}  // namespace
