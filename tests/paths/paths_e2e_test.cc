// game and casegen take short paths for the common line shapes; every other
// input goes the general way. Both builds of each program (paths_driver.cc)
// run on the same inputs, crafted and random, whole and delivered in small
// pieces, and must agree on every byte written, the exit status, the code of
// a stop and the sequence of reads and writes.
#include <dirent.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

#define SKIP_UNDER_RUNNER() \
  if (kittest::under_runner()) GTEST_SKIP() << "the recording drivers are built for this machine only"

struct Outcome {
  int status = -1;
  std::string out, err, file, trace;
};

// Read sizes: whole blocks, and pieces that put lines across refills; and
// what a read leaves in the rest of the buffer: whatever was there, or bytes
// that would make a plain line end or a plain count out of a look past the
// end of what was delivered.
struct Reads {
  const char* chunks;
  const char* fill;
};
const Reads READS[] = {{"", ""},           {"", "\n"},           {"1", ""},
                       {"7,13,256,2", "\n"}, {"255,3", "1 1 1 1 \r\n"}, {"11,5,97,3,256,31", "\n"},
                       {"11,5,97,3,256,31", " 1 1 1 1\n"}};

Outcome run_driver(const std::string& program, const std::string& build, const std::string& file_in,
                   const std::string& in_name, const std::string& out_name, const std::vector<std::string>& args,
                   const std::string& input, const Reads& reads) {
  kittest::TempDir dir;
  if (!in_name.empty()) dir.write(in_name, file_in);
  kittest::RunOptions opts;
  opts.program = std::string(KIT_PATHS_DIR) + "/paths_" + program + "_" + build;
  opts.args = args;
  opts.cwd = dir.path();
  opts.input = input;
  const std::string trace = dir.sub("trace");
  opts.in_child = [trace, reads] {
    setenv("KIT_TRACE", trace.c_str(), 1);
    setenv("KIT_TICK", "86400123", 1);
    setenv("KIT_CHUNKS", reads.chunks, 1);
    setenv("KIT_FILL", reads.fill, 1);
  };
  kittest::RunResult r = kittest::run(opts);
  Outcome o;
  o.status = r.status;
  o.out = r.out;
  o.err = r.err;
  o.file = dir.exists(out_name) ? dir.read(out_name) : "(none)";
  o.trace = dir.read("trace");
  return o;
}

// Both builds agree; a stop report names the same code (its addresses are
// those of two different builds).
void expect_same(const Outcome& s, const Outcome& g, const std::string& what) {
  EXPECT_EQ(s.status, g.status) << what;
  EXPECT_EQ(s.file, g.file) << what;
  EXPECT_EQ(s.trace, g.trace) << what;
  EXPECT_EQ(s.err, g.err) << what;
  if (g.status == 0) {
    EXPECT_EQ(s.out, g.out) << what;
  } else {
    // What came before the report (casegen's prompt) is the same in both.
    const std::string before = g.out.substr(0, g.out.find("Runtime error"));
    EXPECT_EQ(kittest::stop_code(s.out, before), g.status) << what << "\n" << s.out;
    EXPECT_EQ(kittest::stop_code(g.out, before), g.status) << what << "\n" << g.out;
  }
}

void compare_game(const std::string& inp, const std::string& what, const std::vector<std::string>& args = {}) {
  for (const Reads& reads : READS) {
    const std::string w = what + ", reads of " + (*reads.chunks ? reads.chunks : "whole blocks") + ", filled with '" +
                          reads.fill + "'";
    expect_same(run_driver("game", "short", inp, "game.inp", "game.out", args, "", reads),
                run_driver("game", "general", inp, "game.inp", "game.out", args, "", reads), w);
  }
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

struct GameCase {
  const char* name;
  std::string inp;
};

// Lines of the short shape and every near miss of it, each in a batch long
// enough to cross several buffer ends.
const GameCase game_cases[] = {
    {"CasegenLines", "300\r\n" + repeat("1 2 3 4 \r\n8 8 8 8 \r\n5 1 7 2 \r\n", 100)},
    {"NoBlankBeforeTheBreak", "200\r\n" + repeat("1 0 0 1\r\n2 0 0 2\r\n", 100)},
    {"LfAndLoneCr", "200\n" + repeat("1 0 0 1\n0 3 0 0\r", 100)},
    {"BlankThenLoneCr", "100\r\n" + repeat("1 2 3 4 \r", 100)},
    {"LoneCrThenLf", "3\r1 1 1 1\r\n2 2 2 2\r\r\n0 0 0 0 \r"},
    {"ManyBlanks", "100\r\n" + repeat("  1   2 3    4       \r\n", 100)},
    {"TabsAndOtherBlanks", "100\r\n" + repeat("1\t2 3 4\r\n1 2 3 4\t\r\n\x01" "1 2 3 4\x7f\r\n", 34)},
    {"RestOfLineHoldsWords", "100\r\n" + repeat("1 0 0 1 and more\r\n", 100)},
    {"LongerNumbersAndSigns", "100\r\n" + repeat("01 2 3 4\r\n+1 2 3 4\r\n1 2 3 -0\r\n1 $2 3 4\r\n", 25)},
    // Four digits on the line, but not four one-digit counts.
    {"TwoDigitTokens", "4\r\n1 0 01\r\n1 0 0 1\r\n11 1 1\r\n1 0 0 1\r\n"},
    {"DigitsWithoutBlanks", "2\r\n1 0 0 1 \r\n1122334 \r\n"},
    {"DigitsBetweenOtherBytes", "2\r\n1 0 0 1 \r\n1x2x3x4 \r\n"},
    {"GameOverSeveralLines", "100\r\n" + repeat("1 0\r\n0 1\r\n\r\n1\n1\n1\n1 \r\n", 50)},
    // With reads of 11 bytes first, the first read ends right after the blank
    // that follows the first game's last count.
    {"WordsAfterTheBlankThatEndsARead", "2\r\n1 0 0 1 and more\r\n1 1 1 1 \r\n"},
    {"NoFinalBreak", "2\r\n1 0 0 1\r\n1 1 1 1"},
    {"FewerGamesThanAnnounced", "50\r\n" + repeat("2 0 0 2 \r\n", 30)},
    {"ByteOrderMark", "\xEF\xBB\xBF" "30\r\n" + repeat("1 0 0 1 \r\n", 30)},
    {"CtrlZ", "40\r\n" + repeat("1 0 0 1 \r\n", 20) + "1 0 0 1\x1a\r\n" + repeat("1 1 1 1 \r\n", 20)},
    {"CtrlZAfterTheCount", "40\r\n" + repeat("1 0 0 1 \r\n", 20) + "1 0 0 1 \x1a" + repeat("1 1 1 1 \r\n", 20)},
    {"KeyAboveMemoAfterManyGames", "300\r\n" + repeat("1 2 3 4 \r\n", 290) + "9 0 0 1 \r\n"},
    {"AllNines", "300\r\n" + repeat("8 8 8 8 \r\n", 100) + "9 9 9 9 \r\n"},
    {"NineAlone", "3\r\n9 0 0 0 \r\n9 0 0 0\r\n9 0 0 1\r\n"},
    {"CountOutsideDigits", "200\r\n" + repeat("3 3 3 3 \r\n", 150) + "1 10 0 0 \r\n"},
    {"NotANumber", "200\r\n" + repeat("3 3 3 3 \r\n", 150) + "1 0 x 1 \r\n"},
    {"StopKeepsWholeBlocks", "301\r\n" + repeat("1 0 0 1\r\n", 300) + "10 0 0 0\r\n"},
};

void PrintTo(const GameCase& c, std::ostream* os) { *os << c.name; }

class GamePaths : public ::testing::TestWithParam<GameCase> {};

TEST_P(GamePaths, AgreeWithTheGeneralPath) {
  SKIP_UNDER_RUNNER();
  compare_game(GetParam().inp, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Shapes, GamePaths, ::testing::ValuesIn(game_cases),
                         [](const ::testing::TestParamInfo<GameCase>& i) { return std::string(i.param.name); });

// Answers ended by LF (--lf): the short path stores one byte less a line.
TEST(GamePathsOn, LfAnswers) {
  SKIP_UNDER_RUNNER();
  for (const GameCase& c : game_cases) compare_game(c.inp, std::string(c.name) + " with --lf", {"--lf"});
}

TEST(GamePathsOn, TheFuzzCorpus) {
  SKIP_UNDER_RUNNER();
  const std::string folder = std::string(KIT_SOURCE_DIR) + "/tests/fuzz/corpus/game_fuzz";
  DIR* d = opendir(folder.c_str());
  ASSERT_NE(d, nullptr) << folder;
  std::vector<std::string> names;
  while (dirent* e = readdir(d))
    if (e->d_name[0] != '.') names.push_back(e->d_name);
  closedir(d);
  ASSERT_FALSE(names.empty());
  std::sort(names.begin(), names.end());
  for (const std::string& n : names) compare_game(kittest::read_file(folder + "/" + n), "corpus " + n);
}

// Random batches built from the pieces of the short shape and its near
// misses, so that every kind of line meets every position in the buffer.
TEST(GamePathsOn, RandomBatches) {
  SKIP_UNDER_RUNNER();
  static const char* const pieces[] = {"0", "1", "5", "8", "9", " ", " ", " ", "  ", "\r\n", "\r\n", "\n",
                                       "\r", "\t", "12", "-1", "+3", "x", "\x1a", "00", "7 ", "2 2 2 2 \r\n"};
  std::mt19937 gen(2024);
  for (int batch = 0; batch < 12; batch++) {
    const int games = 20 + static_cast<int>(gen() % 200);
    std::string inp = std::to_string(games) + (gen() % 2 ? "\r\n" : "\n");
    for (int g = 0; g < games; g++) {
      if (gen() % 4 != 0) {  // mostly lines of the short shape, with digits that stay in the memo
        for (int k = 0; k < 4; k++) inp += std::string(1, static_cast<char>('0' + gen() % 9)) + " ";
        inp += gen() % 3 ? "\r\n" : "\n";
      } else {
        const int n = 1 + static_cast<int>(gen() % 8);
        for (int k = 0; k < n; k++) inp += pieces[gen() % (sizeof pieces / sizeof *pieces)];
      }
    }
    compare_game(inp, "random batch " + std::to_string(batch));
  }
}

// ---- casegen -------------------------------------------------------------------

void compare_casegen(const std::vector<std::string>& args, const std::string& input, const std::string& what) {
  const bool to_stdout = std::find(args.begin(), args.end(), "--stdout") != args.end();
  for (const Reads& reads : {Reads{"", ""}, Reads{"1", "\n"}}) {
    const std::string w = what + (*reads.chunks ? ", input byte by byte" : "");
    Outcome s = run_driver("casegen", "short", "", "", "game.inp", args, input, reads);
    Outcome g = run_driver("casegen", "general", "", "", "game.inp", args, input, reads);
    expect_same(s, g, w);
    if (!to_stdout) {
      EXPECT_NE(g.file, "(none)") << w;
    }
  }
}

struct CasegenCase {
  const char* name;
  std::vector<std::string> args;
  std::string input;
};

// Counts around the generator's refills (156 games use one), the ranges with
// and without redraws, both destinations and the prompt form.
const CasegenCase casegen_cases[] = {
    {"PromptForm", {}, "1000\r\n"},
    {"PromptFormZero", {}, "0\r\n"},
    {"PromptFormNotANumber", {}, "many\r\n"},
    {"OneRefill", {"--seed", "7", "--count", "156"}, ""},
    {"JustPastARefill", {"--seed", "7", "--count", "157"}, ""},
    {"ManyRefills", {"--seed", "4294967295", "--count", "5000"}, ""},
    {"ClockSeedWithCount", {"--count", "300"}, ""},
    {"ToStandardOutput", {"--seed", "1", "--count", "3000", "--stdout"}, ""},
    {"SingleValue", {"--seed", "2", "--count", "700", "--min", "8", "--max", "8"}, ""},
    {"FromZero", {"--seed", "3", "--count", "700", "--min", "0", "--max", "8"}, ""},
    {"ZeroOnly", {"--seed", "3", "--count", "700", "--min", "0", "--max", "0"}, ""},
    {"WithRedraws", {"--seed", "4", "--count", "3000", "--min", "0", "--max", "9"}, ""},
    {"MostlyRedraws", {"--seed", "5", "--count", "700", "--min", "8", "--max", "9", "--stdout"}, ""},
    // Lines of 9, 9 and 8 bytes, so that their ends fall on every place of the buffer.
    {"LfLineEnds", {"--seed", "6", "--count", "700", "--lf"}, ""},
    {"NoTrailingBlank", {"--seed", "6", "--count", "700", "--no-trailing-blank", "--stdout"}, ""},
    {"LfWithoutTrailingBlank", {"--seed", "6", "--count", "700", "--lf", "--no-trailing-blank"}, ""},
    {"LfWithRedraws", {"--seed", "9", "--count", "700", "--min", "0", "--max", "9", "--lf", "--no-trailing-blank"}, ""},
};

void PrintTo(const CasegenCase& c, std::ostream* os) { *os << c.name; }

class CasegenPaths : public ::testing::TestWithParam<CasegenCase> {};

TEST_P(CasegenPaths, AgreeWithTheGeneralPath) {
  SKIP_UNDER_RUNNER();
  compare_casegen(GetParam().args, GetParam().input, GetParam().name);
}

INSTANTIATE_TEST_SUITE_P(Options, CasegenPaths, ::testing::ValuesIn(casegen_cases),
                         [](const ::testing::TestParamInfo<CasegenCase>& i) { return std::string(i.param.name); });

}  // namespace
