// The real game program in temporary folders: exact bytes of game.out, the
// exit status, and for a stop the first line of its report.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/game/game_values.h"
#include "tests/support/files.h"
#include "tests/support/fixtures.h"
#include "tests/support/process.h"

namespace {

kittest::RunResult run_game(const kittest::TempDir& dir) {
  kittest::RunOptions opts;
  opts.program = "game";
  opts.cwd = dir.path();
  return kittest::run(opts);
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; i++) out += s;
  return out;
}

struct Case {
  const char* name;
  std::string inp;
  std::string out;  // game.out afterwards
  int status;       // 0, or the code of the stop
};

const Case cases[] = {
    {"EmptyFile", "", "", 0},
    {"ZeroGames", "0\r\n", "", 0},
    {"NegativeGameCount", "-4\r\n1 0 0 1\r\n", "", 0},
    {"KnownAnswers", "5\r\n1 0 0 1\r\n0 0 0 0\r\n2 0 0 2\r\n8 8 8 8\r\n9 0 0 0\r\n",
     "A\r\nB\r\nB\r\nA\r\nB\r\n", 0},
    {"MissingGamesReadAsZero", "3\r\n1 0 0 1\r\n", "A\r\nB\r\nB\r\n", 0},
    {"RestOfLinesSkipped", "2 games\r\n1 0 0 1 and 7 more\r\n1 0 0 1\r\n", "A\r\nA\r\n", 0},
    {"GameSplitOverTwoLines", "2\r\n1 0\r\n0 1 9 9\r\n2 0 0 2\r\n", "A\r\nB\r\n", 0},
    {"LineBreaksLfAndCrAndNoFinalBreak", "3\n0 3 0 0\r2 0 0 2\n1 1 1 1", "A\r\nB\r\nA\r\n", 0},
    {"LinesAfterTheLastGameUnread", "1\r\n0 6 0 0\r\nnot a number\r\n", "B\r\n", 0},
    {"ByteOrderMarkAtTheStart", "\xEF\xBB\xBF" "2\r\n1 0 0 1\r\n2 0 0 2\r\n", "A\r\nB\r\n", 0},
    {"ByteOrderMarkOnly", "\xEF\xBB\xBF", "", 0},
    // The stops: answers still in game.out's buffer are lost.
    {"KeyAboveMemo", "2\r\n1 0 0 1\r\n9 9 9 9\r\n1 0 0 1\r\n", "", 201},
    {"CountOutsideDigits", "1\r\n2 16 2 2\r\n", "", 201},
    // After games that decided most of the memo, and twice the same start.
    {"CountOutsideDigitsAfterFilledMemo", "4\r\n8 9 9 9\r\n8 9 9 9\r\n2 16 2 2\r\n8 9 9 9\r\n", "", 201},
    {"NegativeCountInGame", "1\r\n1 -9 0 1\r\n", "", 201},
    {"KeyOverflow", "1\r\n2147484 0 0 0\r\n", "", 215},
    {"NotANumber", "1\r\n1 0 x 1\r\n", "", 106},
    {"CountNotANumber", "many\r\n", "", 106},
    {"ByteOrderMarkAfterABlank", " \xEF\xBB\xBF" "1\r\n1 0 0 1\r\n", "", 106},
    {"PartOfAByteOrderMark", "\xEF\xBB" "1\r\n1 0 0 1\r\n", "", 106},
    // 300 answers of 3 bytes: the whole 256-byte blocks (256 answers) reach the file.
    {"StopKeepsWholeBlocks", "301\r\n" + repeat("1 0 0 1\r\n", 300) + "10 0 0 0\r\n", repeat("A\r\n", 256),
     201},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class GameRun : public ::testing::TestWithParam<Case> {};

TEST_P(GameRun, WritesExactAnswers) {
  const Case& c = GetParam();
  kittest::TempDir dir;
  dir.write("game.inp", c.inp);
  dir.write("game.out", "old contents\r\n");
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, c.status);
  EXPECT_EQ(dir.read("game.out"), c.out);
  EXPECT_EQ(dir.read("game.inp"), c.inp);
  if (c.status == 0)
    EXPECT_EQ(r.out, "");
  else
    EXPECT_TRUE(kittest::starts_with_stop(r.out, c.status)) << r.out;
}

INSTANTIATE_TEST_SUITE_P(Game, GameRun, ::testing::ValuesIn(cases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name) + (info.param.status ? "Stops" : "");
                         });

TEST(GameFiles, MissingInputLeavesOutputUntouched) {
  kittest::TempDir dir;
  dir.write("game.out", "keep\r\n");
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(kittest::starts_with_stop(r.out, 2)) << r.out;
  EXPECT_EQ(dir.read("game.out"), "keep\r\n");
}

TEST(GameFiles, MissingInputCreatesNoOutput) {
  kittest::TempDir dir;
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 2);
  EXPECT_FALSE(dir.exists("game.out"));
}

// game.out a folder: the stop's code is the one its report names.
TEST(GameFiles, OutputThatCannotBeCreatedStops) {
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  dir.mkdir("game.out");
  kittest::RunResult r = run_game(dir);
  EXPECT_NE(r.status, 0);
  EXPECT_EQ(kittest::stop_code(r.out), r.status) << r.out;
}

// Options never touch game.inp or game.out, whether they exist or not.
TEST(GameOptions, HelpVersionAndUnknownOptions) {
  const std::string& eol = kittest::eol();
  struct Option {
    std::vector<std::string> args;
    int status;
    bool whole;  // out is the whole of standard output, not a part of it
    std::string out, err;
  };
  const std::vector<Option> options = {
      {{"--help"}, 0, false, "writes game.out there, one line per game:" + eol + "A when the player", ""},
      {{"--version"}, 0, true, std::string("game ") + KIT_VERSION + eol, ""},
      {{"--frobnicate"}, 64, true, "", "game: unknown option --frobnicate (game --help shows the usage)" + eol},
      {{"game.inp"}, 64, true, "", "game: unknown option game.inp (game --help shows the usage)" + eol},
      // A value is quoted with its control bytes made visible.
      {{"--x\r"}, 64, true, "", "game: unknown option --x\\r (game --help shows the usage)" + eol},
  };
  for (const Option& o : options) {
    for (bool files : {false, true}) {
      SCOPED_TRACE(o.args[0] + (files ? " with files" : ""));
      kittest::TempDir dir;
      if (files) {
        dir.write("game.inp", "1\r\n1 0 0 1\r\n");
        dir.write("game.out", "keep\r\n");
      }
      kittest::RunOptions opts;
      opts.program = "game";
      opts.cwd = dir.path();
      opts.args = o.args;
      kittest::RunResult r = kittest::run(opts);
      EXPECT_EQ(r.status, o.status);
      if (o.whole) {
        EXPECT_EQ(r.out, o.out);
      } else {
        EXPECT_NE(r.out.find(o.out), std::string::npos) << r.out;
      }
      EXPECT_EQ(r.err, o.err);
      EXPECT_EQ(dir.exists("game.out"), files);
      if (files) {
        EXPECT_EQ(dir.read("game.out"), "keep\r\n");
      }
    }
  }
}

// A write that fails (a full disk): 101 at CLOSE.
TEST(GameFiles, FullDiskStopsWith101) {
  if (kittest::under_runner()) GTEST_SKIP() << "needs /dev/full";
  kittest::TempDir dir;
  dir.write("game.inp", "1\r\n1 0 0 1\r\n");
  ASSERT_EQ(symlink("/dev/full", dir.sub("game.out").c_str()), 0);
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 101);
  EXPECT_TRUE(kittest::starts_with_stop(r.out, 101)) << r.out;
}

TEST(GameBatch, BundledExample) {
  kittest::TempDir dir;
  dir.write("game.inp", kittest::read_file(KIT_SOURCE_DIR "/examples/game/game.inp"));
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("game.out"), "A\r\nB\r\nB\r\nA\r\nB\r\nA\r\n");
}

// The whole domain as one batch, in key order and then backwards, so that every
// game follows games that filled other parts of the memo.
TEST(GameBatch, WholeDomainInOneBatch) {
  std::vector<gamevalues::Position> games;
  for (int key = 0; key <= gamevalues::LAST_KEY; key++) games.push_back(gamevalues::position_of(key));
  for (int key = gamevalues::LAST_KEY; key >= 0; key--) games.push_back(gamevalues::position_of(key));
  std::string inp = std::to_string(games.size()) + "\r\n";
  for (const gamevalues::Position& p : games)
    inp += std::to_string(p.a) + " " + std::to_string(p.b) + " " + std::to_string(p.c) + " " +
           std::to_string(p.d) + "\r\n";
  kittest::TempDir dir;
  dir.write("game.inp", inp);
  kittest::RunResult r = run_game(dir);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("game.out"), gamevalues::answers(games));
}

}  // namespace
