// The real casegen program in temporary folders, with standard input given.
#include <gtest/gtest.h>
#include <unistd.h>

#include <regex>
#include <sstream>
#include <string>

#include "tests/support/kit_test.h"

namespace {

const char PROMPT[] = "nhap n: ";

kittest::RunResult run_casegen(const kittest::TempDir& dir, const std::string& input) {
  kittest::RunOptions opts;
  opts.program = "casegen";
  opts.cwd = dir.path();
  opts.input = input;
  return kittest::run(opts);
}

std::string first_line(const std::string& s) {
  size_t end = s.find("\r\n");
  return end == std::string::npos ? s : s.substr(0, end + 2);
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
  std::string line = first_line(r.out);
  EXPECT_TRUE(std::regex_match(line, std::regex("nhap n: Runtime error 106 at \\$[0-9A-F]{8}\r\n"))) << r.out;
  ASSERT_TRUE(dir.exists("game.inp"));
  EXPECT_EQ(dir.read("game.inp"), "");
}

// game.inp a folder: the stop comes before the prompt, with the code its report names.
TEST(CasegenStop, FileThatCannotBeCreatedStopsBeforeThePrompt) {
  kittest::TempDir dir;
  dir.mkdir("game.inp");
  kittest::RunResult r = run_casegen(dir, "2\n");
  std::smatch m;
  std::string line = first_line(r.out);
  ASSERT_TRUE(std::regex_match(line, m, std::regex("Runtime error ([0-9]+) at \\$[0-9A-F]{8}\r\n"))) << r.out;
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(std::to_string(r.status), m[1].str());
}

// Writes that fail (a full disk): 101, at the first full buffer or at CLOSE.
TEST(CasegenStop, FullDiskStopsWith101) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/full";
  for (const char* input : {"2\n", "1000\n"}) {
    kittest::TempDir dir;
    ASSERT_EQ(symlink("/dev/full", dir.sub("game.inp").c_str()), 0);
    kittest::RunResult r = run_casegen(dir, input);
    EXPECT_EQ(r.status, 101) << input;
    EXPECT_TRUE(
        std::regex_match(first_line(r.out), std::regex("nhap n: Runtime error 101 at \\$[0-9A-F]{8}\r\n")))
        << r.out;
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

}  // namespace
