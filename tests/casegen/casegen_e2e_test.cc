// The real casegen program in temporary folders, with standard input given.
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

const char PROMPT[] = "nhap n: ";

kittest::RunResult run_casegen(const kittest::TempDir& dir, const std::string& input) {
  kittest::RunOptions opts;
  opts.program = "casegen";
  opts.cwd = dir.path();
  opts.input = input;
  return kittest::run(opts);
}

// Game lines: four counts 1..8, each followed by one blank, then CR LF.
std::string games_pattern(int n) {
  std::string p = std::to_string(n) + "\r\n";
  for (int i = 0; i < n; i++) p += "([1-8] ){4}\r\n";
  return p;
}

struct Case {
  const char* name;
  std::string input;
  std::string pattern;  // of game.inp
};

const Case cases[] = {
    {"Zero", "0\n", "0\r\n"},
    {"Negative", "-3\r\n", "-3\r\n"},
    {"EmptyInput", "", "0\r\n"},
    {"Two", "2\n", games_pattern(2)},
    {"RestOfLineIgnored", "  3 games please\n7\n", games_pattern(3)},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CasegenRun : public ::testing::TestWithParam<Case> {};

TEST_P(CasegenRun, WritesTheGames) {
  const Case& c = GetParam();
  kittest::TempDir dir;
  dir.write("game.inp", "old contents, longer than what replaces it\r\n");
  kittest::RunResult r = run_casegen(dir, c.input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, PROMPT);
  std::string inp = dir.read("game.inp");
  EXPECT_TRUE(std::regex_match(inp, std::regex(c.pattern))) << inp;
}

INSTANTIATE_TEST_SUITE_P(Casegen, CasegenRun, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

// The report continues the prompt's line; game.inp was emptied before the prompt.
TEST(CasegenStop, NotANumberStopsAfterThePrompt) {
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 1 1 1 \r\n");
  kittest::RunResult r = run_casegen(dir, "ten\n");
  EXPECT_EQ(r.status, 106);
  EXPECT_TRUE(kittest::starts_with_stop(r.out, 106, PROMPT)) << r.out;
  ASSERT_TRUE(dir.exists("game.inp"));
  EXPECT_EQ(dir.read("game.inp"), "");
}

// game.inp a folder: the stop comes before the prompt, with the code its report names.
TEST(CasegenStop, FileThatCannotBeCreatedStopsBeforeThePrompt) {
  kittest::TempDir dir;
  dir.mkdir("game.inp");
  kittest::RunResult r = run_casegen(dir, "2\n");
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(kittest::stop_code(r.out), r.status) << r.out;
}

// Writes that fail (a full disk): 101, at the first full buffer or at CLOSE.
TEST(CasegenStop, FullDiskStopsWith101) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/full";
  for (const char* input : {"2\n", "1000\n"}) {
    kittest::TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.sub("game.inp").c_str()), 0);
    kittest::RunResult r = run_casegen(dir, input);
    EXPECT_EQ(r.status, 101) << input;
    EXPECT_TRUE(kittest::starts_with_stop(r.out, 101, PROMPT)) << r.out;
  }
}

// Loose: every count lies in 1..8, and in each of the four columns every value
// turns up between half and one and a half times its expected share.
TEST(CasegenCounts, ManyGamesDrawEveryValue) {
  const int games = 20000;
  kittest::TempDir dir;
  kittest::RunResult r = run_casegen(dir, std::to_string(games) + "\n");
  ASSERT_EQ(r.status, 0);
  std::string inp = dir.read("game.inp");
  ASSERT_TRUE(
      std::regex_match(inp.substr(0, inp.find("\r\n") + 2), std::regex(std::to_string(games) + "\r\n")));
  int seen[4][9] = {};
  std::istringstream lines(inp.substr(inp.find("\r\n") + 2));
  std::string line;
  int n = 0;
  while (std::getline(lines, line)) {
    ASSERT_TRUE(line.size() == 9 && line[8] == '\r') << "line " << n;
    for (int k = 0; k < 4; k++) {
      char ch = line[2 * k];
      ASSERT_TRUE(ch >= '1' && ch <= '8' && line[2 * k + 1] == ' ') << "line " << n;
      seen[k][ch - '0']++;
    }
    n++;
  }
  EXPECT_EQ(n, games);
  for (int k = 0; k < 4; k++)
    for (int v = 1; v <= 8; v++) {
      EXPECT_GT(seen[k][v], games / 8 / 2) << "column " << k << " value " << v;
      EXPECT_LT(seen[k][v], games / 8 * 3 / 2) << "column " << k << " value " << v;
    }
}

// ---- options ----------------------------------------------------------------

// casegen with arguments; its standard error goes to stderr.txt in the folder.
kittest::RunResult run_with(const kittest::TempDir& dir, const std::vector<std::string>& args,
                            const std::string& input = "") {
  kittest::RunOptions opts;
  opts.program = "casegen";
  opts.args = args;
  opts.cwd = dir.path();
  opts.input = input;
  opts.stderr_path = dir.sub("stderr.txt");
  return kittest::run(opts);
}

// Fixed bytes for fixed seeds: the same on every platform.
TEST(CasegenOptions, SeedAndCountGiveFixedBytes) {
  struct Fixed {
    std::vector<std::string> args;
    std::string inp;
  };
  const std::vector<Fixed> fixed = {
      {{"--seed", "0", "--count", "2"}, "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n"},
      {{"--count=3", "--seed=20261221"}, "3\r\n5 2 7 5 \r\n6 1 5 3 \r\n8 3 5 6 \r\n"},
      {{"--seed", "7", "--count", "4", "--min", "0", "--max", "9"},
       "4\r\n0 2 7 3 \r\n4 9 7 4 \r\n5 0 0 4 \r\n2 0 4 5 \r\n"},
      {{"--seed", "7", "--count", "0"}, "0\r\n"},
  };
  for (const Fixed& f : fixed) {
    SCOPED_TRACE(f.args[0] + " " + f.args[1]);
    kittest::TempDir dir;
    kittest::RunResult r = run_with(dir, f.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("stderr.txt"), "");
    EXPECT_EQ(dir.read("game.inp"), f.inp);
  }
}

// Without --seed the seed is told on standard error; given back, it makes the same file.
TEST(CasegenOptions, SeedOnStandardErrorReproducesTheRun) {
  kittest::TempDir first, again;
  kittest::RunResult r = run_with(first, {"--count", "50", "--min", "0", "--max", "9"});
  ASSERT_EQ(r.status, 0);
  std::smatch m;
  std::string err = first.read("stderr.txt");
  ASSERT_TRUE(std::regex_match(err, m, std::regex("seed: ([0-9]+)" + kittest::eol()))) << err;
  r = run_with(again, {"--max", "9", "--seed", m[1].str(), "--min", "0", "--count", "50"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(again.read("game.inp"), first.read("game.inp"));
  EXPECT_EQ(again.read("stderr.txt"), "");
}

// --seed alone keeps the dialogue; the prompt form never writes the seed.
TEST(CasegenOptions, SeedWithThePrompt) {
  kittest::TempDir dir;
  kittest::RunResult r = run_with(dir, {"--seed", "0"}, "2\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, PROMPT);
  EXPECT_EQ(dir.read("game.inp"), "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n");
  EXPECT_EQ(dir.read("stderr.txt"), "");
}

// With --count the case is written to a file of its own and moved over
// game.inp only when whole: what stood there before is replaced, never
// written through (a link) and never touched when another program holds it
// or it cannot be replaced; no file of the run is left behind.
TEST(CasegenOptions, CountReplacesGameInpOnlyWhenWhole) {
  const std::string earlier = "1\r\n1 0 0 0\r\n";
  const std::string fresh = "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n";
  const struct {
    const char* what;
    void (*make)(const kittest::TempDir& dir, const std::string& earlier);
    int status;          // 0, or the code the run stops with
    const char* after;   // what game.inp holds after: "fresh", "earlier", "folder", or "none" (a dangling link)
    const char* target;  // what the file "target" holds after: "fresh", "earlier", or nullptr for none
    bool posix_only;
  } rows[] = {
      {"no game.inp yet", [](const kittest::TempDir&, const std::string&) {}, 0, "fresh", nullptr, false},
      {"an earlier game.inp", [](const kittest::TempDir& d, const std::string& e) { d.write("game.inp", e); }, 0,
       "fresh", nullptr, false},
      {"a link named game.inp: its target is replaced, the link stays",
       [](const kittest::TempDir& d, const std::string& e) {
         d.write("target", e);
         if (symlink("target", d.sub("game.inp").c_str()) != 0) ADD_FAILURE() << "symlink";
       },
       0, "fresh", "fresh", true},
      {"a dangling link named game.inp: its target is made",
       [](const kittest::TempDir& d, const std::string&) {
         if (symlink("target", d.sub("game.inp").c_str()) != 0) ADD_FAILURE() << "symlink";
       },
       0, "fresh", "fresh", true},
      {"a link into a missing folder: path not found, the link as it was",
       [](const kittest::TempDir& d, const std::string&) {
         if (symlink("nowhere/x", d.sub("game.inp").c_str()) != 0) ADD_FAILURE() << "symlink";
       },
       3, "none", nullptr, true},
      {"a folder named game.inp", [](const kittest::TempDir& d, const std::string&) { d.mkdir("game.inp/x"); }, 5,
       "folder", nullptr, false},
  };
  for (const auto& row : rows) {
    if (row.posix_only && kittest::under_runner()) continue;
    SCOPED_TRACE(row.what);
    kittest::TempDir dir;
    row.make(dir, earlier);
    std::vector<std::string> before = dir.list();
    if (std::find(before.begin(), before.end(), "game.inp") == before.end()) before.push_back("game.inp");
    if (row.target != nullptr && std::find(before.begin(), before.end(), "target") == before.end())
      before.push_back("target");
    before.push_back("stderr.txt");
    std::sort(before.begin(), before.end());
    kittest::RunResult r = run_with(dir, {"--seed", "0", "--count", "2"});
    EXPECT_EQ(r.status, row.status);
    EXPECT_EQ(r.out, "");
    if (row.status != 0) {
      EXPECT_TRUE(kittest::is_stop_report(dir.read("stderr.txt"), row.status)) << dir.read("stderr.txt");
    }
    EXPECT_EQ(dir.list(), before);
    const std::string after = row.after;
    if (after == "folder") {
      EXPECT_EQ(dir.list("game.inp"), std::vector<std::string>{"x"});
    } else if (after == "none") {
      EXPECT_EQ(kittest::file_size(dir.sub("game.inp")), -1);
    } else {
      EXPECT_EQ(dir.read("game.inp"), after == "fresh" ? fresh : earlier);
    }
    if (row.target != nullptr) {
      struct stat st;
      ASSERT_EQ(lstat(dir.sub("game.inp").c_str(), &st), 0);
      EXPECT_TRUE(S_ISLNK(st.st_mode));
      EXPECT_EQ(dir.read("target"), std::string(row.target) == "fresh" ? fresh : earlier);
    }
  }
}

// A game.inp that another program reads or writes is refused with 5 and
// left as it was, as the prompt form refuses it.
TEST(CasegenOptions, CountNeverReplacesAHeldGameInp) {
  if (kittest::under_runner()) GTEST_SKIP() << "Linux locks do not reach Windows programs; tests/wine has its own";
  for (const int lock : {LOCK_SH, LOCK_EX}) {
    SCOPED_TRACE(lock == LOCK_SH ? "read" : "written");
    kittest::TempDir dir;
    dir.write("game.inp", "1\r\n1 0 0 0\r\n");
    const int fd = open(dir.sub("game.inp").c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(flock(fd, lock), 0);
    kittest::RunResult r = run_with(dir, {"--seed", "0", "--count", "2"});
    close(fd);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(kittest::is_stop_report(dir.read("stderr.txt"), 5)) << dir.read("stderr.txt");
    EXPECT_EQ(dir.read("game.inp"), "1\r\n1 0 0 0\r\n");
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"game.inp", "stderr.txt"}));
  }
}

// A new game.inp gets the mode that any new file gets: what the umask lets
// through of rw for all.
TEST(CasegenOptions, CountGivesTheModeOfANewFile) {
  if (kittest::under_runner()) GTEST_SKIP() << "POSIX modes";
  for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
    kittest::TempDir dir;
    kittest::RunOptions opts;
    opts.program = "casegen";
    opts.args = {"--seed", "0", "--count", "2"};
    opts.cwd = dir.path();
    opts.in_child = [mask] { umask(mask); };
    ASSERT_EQ(kittest::run(opts).status, 0);
    struct stat st;
    ASSERT_EQ(stat(dir.sub("game.inp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
  }
}

TEST(CasegenOptions, StdoutInsteadOfTheFile) {
  kittest::TempDir dir, file;
  kittest::RunResult r = run_with(dir, {"--stdout", "--count", "3000", "--seed", "11"});
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(dir.exists("game.inp"));
  EXPECT_EQ(dir.read("stderr.txt"), "");
  ASSERT_EQ(run_with(file, {"--count", "3000", "--seed", "11"}).status, 0);
  EXPECT_EQ(r.out, file.read("game.inp"));
}

// Every count 0..9 turns up in every column (9 first only as 9 0 0 0, about
// once in 9000 games, so not looked for), and no key is above 9000.
TEST(CasegenOptions, FullRangeNeverWritesARefusedGame) {
  kittest::TempDir dir;
  kittest::RunResult r = run_with(dir, {"--count", "20000", "--min", "0", "--max", "9", "--stdout"});
  ASSERT_EQ(r.status, 0);
  std::istringstream in(r.out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "20000\r");
  int seen[4][10] = {};
  int games = 0;
  int a, b, c, d;
  while (in >> a >> b >> c >> d) {
    games++;
    EXPECT_LE(a * 1000 + b * 100 + c * 10 + d, 9000);
    int v[4] = {a, b, c, d};
    for (int k = 0; k < 4; k++) {
      ASSERT_TRUE(v[k] >= 0 && v[k] <= 9);
      seen[k][v[k]]++;
    }
  }
  EXPECT_EQ(games, 20000);
  for (int k = 0; k < 4; k++)
    for (int v = 0; v <= (k == 0 ? 8 : 9); v++) EXPECT_GT(seen[k][v], 0) << "column " << k << " value " << v;
}

// A bad option or value: status 64, a reason on standard error, no file touched.
TEST(CasegenOptions, UsageErrorsTouchNoFile) {
  const std::vector<std::vector<std::string>> bad = {
      {"--bogus"},
      {"5"},
      {"--count"},
      {"--count", "-1"},
      {"--count", "2147483648"},
      {"--count", "12x"},
      {"--count", ""},
      {"--seed", "4294967296"},
      {"--seed", "0x10", "--count", "1"},
      {"--count", "1", "--count", "2"},
      {"--stdout"},
      {"--stdout", "--seed", "1"},
      {"--min", "10", "--count", "1"},
      {"--min", "5", "--max", "4", "--count", "1"},
      {"--max", "0", "--count", "1"},
      {"--min", "9", "--max", "9", "--count", "1"},
      {"--min", "9", "--count", "1"},
      {"--count", "1", "--seed"},
      {"--count", "5\r"},
      {"--lf"},
      {"--no-trailing-blank", "--seed", "1"},
      {"--count", "1", "--lf", "--lf"},
  };
  for (const std::vector<std::string>& args : bad) {
    std::string shown;
    for (const std::string& a : args) shown += "[" + a + "]";
    SCOPED_TRACE(shown);
    kittest::TempDir dir;
    dir.write("game.inp", "1\r\n1 1 1 1 \r\n");
    kittest::RunResult r = run_with(dir, args, "3\n");
    EXPECT_EQ(r.status, 64);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("game.inp"), "1\r\n1 1 1 1 \r\n");
    const std::string& eol = kittest::eol();
    EXPECT_TRUE(std::regex_match(dir.read("stderr.txt"),
                                 std::regex("casegen: [^\r\n]+" + eol + "usage: casegen [^\r\n]+" + eol)))
        << dir.read("stderr.txt");
  }
  // The value is quoted with its control bytes visible, so that a CR that a
  // shell kept from an earlier line shows.
  kittest::TempDir quoted;
  EXPECT_EQ(run_with(quoted, {"--seed", "1232848\r", "--count", "1"}).status, 64);
  const std::string line = "casegen: --seed takes a number from 0 to 4294967295, not '1232848\\r'" + kittest::eol();
  EXPECT_EQ(quoted.read("stderr.txt").substr(0, line.size()), line);
  // A bare number hints at --count, unless --count is given already.
  const struct {
    std::vector<std::string> args;
    std::string line;
  } hints[] = {
      {{"5"}, "casegen: unknown option 5 (for that many games: --count 5)"},
      {{"--seed", "1", "12"}, "casegen: unknown option 12 (for that many games: --count 12)"},
      {{"--count", "5", "7"}, "casegen: unknown option 7"},
      {{"-5"}, "casegen: unknown option -5"},
  };
  for (const auto& row : hints) {
    SCOPED_TRACE(::testing::PrintToString(row.args));
    kittest::TempDir dir;
    EXPECT_EQ(run_with(dir, row.args).status, 64);
    const std::string want = row.line + kittest::eol();
    EXPECT_EQ(dir.read("stderr.txt").substr(0, want.size()), want);
  }
  kittest::TempDir empty;
  EXPECT_EQ(run_with(empty, {"--count", "x"}).status, 64);
  EXPECT_FALSE(empty.exists("game.inp"));
}

// With options a stop's report goes to standard error, never into the case
// on standard output nor after the prompt: a fault sent mid-write (the
// report once ended up inside the case), input that is no number after the
// prompt, and a standard output that takes nothing.
TEST(CasegenOptions, StopReportsGoToStandardError) {
  if (kittest::under_runner()) GTEST_SKIP() << "POSIX signals and devices";
#ifndef KIT_SANITIZE  // there the sanitizers take processor faults themselves
  {
    SCOPED_TRACE("SIGSEGV while --stdout writes");
    kittest::TempDir dir;
    kittest::RunOptions opts;
    opts.program = "casegen";
    opts.args = {"--seed", "1", "--count", "50000000", "--stdout"};  // 500 MB, seconds to write
    opts.stdout_path = dir.sub("case.out");
    opts.timeout_ms = 20000;
    kittest::Started child = kittest::start(opts);
    for (int k = 0; k < 10000 && kittest::file_size(dir.sub("case.out")) < 100000; k++) usleep(1000);
    EXPECT_EQ(kill(child.pid, SIGSEGV), 0);
    kittest::RunResult r = kittest::finish(child, opts);
    // The fault became the stop 216: an exit, not a death by the signal.
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 216);
    EXPECT_TRUE(kittest::is_stop_report(r.err, 216)) << r.err;
    const std::string out = dir.read("case.out");
    EXPECT_EQ(out.size() % 256, 0u);
    EXPECT_EQ(out.find("Runtime"), std::string::npos);
    EXPECT_EQ(out.find_first_not_of("0123456789 \r\n"), std::string::npos);
  }
#endif
  {
    SCOPED_TRACE("a word after the prompt, with --seed");
    kittest::TempDir dir;
    kittest::RunResult r = run_with(dir, {"--seed", "1"}, "ten\n");
    EXPECT_EQ(r.status, 106);
    EXPECT_EQ(r.out, PROMPT);
    EXPECT_TRUE(kittest::is_stop_report(dir.read("stderr.txt"), 106)) << dir.read("stderr.txt");
  }
  {
    SCOPED_TRACE("--stdout on /dev/full");
    kittest::TempDir dir;
    kittest::RunOptions opts;
    opts.program = "casegen";
    opts.args = {"--seed", "1", "--count", "3", "--stdout"};
    opts.stdout_path = "/dev/full";
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.status, 101);
    EXPECT_TRUE(kittest::is_stop_report(r.err, 101)) << r.err;
  }
  {
    SCOPED_TRACE("--stdout into a pipe whose reader has gone");
    kittest::RunOptions opts;
    opts.program = "casegen";
    opts.args = {"--seed", "1", "--count", "3", "--stdout"};
    opts.stdout_reader_gone = true;
    kittest::RunResult r = kittest::run(opts);
    EXPECT_EQ(r.signal, 0);
    EXPECT_EQ(r.status, 101);
    EXPECT_EQ(r.err, "casegen: cannot write standard output: the pipe was closed by its reader" + kittest::eol());
  }
}

TEST(CasegenOptions, HelpAndVersionTouchNoFile) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    kittest::TempDir dir;
    kittest::RunResult r = run_with(dir, {"--count", "2", option});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(dir.exists("game.inp"));
    EXPECT_EQ(dir.read("stderr.txt"), "");
    if (std::string(option) == "--version")
      EXPECT_EQ(r.out, "casegen " KIT_VERSION + kittest::eol());
    else
      EXPECT_EQ(r.out.compare(0, 15, "usage: casegen "), 0) << r.out;
    EXPECT_EQ(r.out.find("\r\n") != std::string::npos, kittest::eol() == "\r\n") << r.out;
  }
}

}  // namespace
