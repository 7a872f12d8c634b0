// casegen writes game.inp, game solves it: every answer must be the value of
// its position from the bottom-up pass.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/game/game_values.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// Runs casegen and game through kittest::run and compares what game answers with
// gamevalues::answers, a separate computation from the rules. The first test passes the cases
// through game.inp in a shared temporary folder; the second captures them from standard output and
// feeds the same bytes to game twice, once to validate and once to solve. Generation must succeed
// before its text is parsed, because the expected answers are computed from the parsed positions.
TEST(Pipeline, GameSolvesWhatCasegenWrites) {
  const int games = 3000;
  kittest::TempDir dir;
  kittest::RunOptions casegen;
  casegen.program = "casegen";
  casegen.cwd = dir.path();
  casegen.input = std::to_string(games) + "\r\n";
  kittest::RunResult made = kittest::run(casegen);
  ASSERT_EQ(made.status, 0);

  std::istringstream inp(dir.read("game.inp"));
  int n = 0;
  inp >> n;
  ASSERT_EQ(n, games);
  std::vector<gamevalues::Position> positions(games);
  // A file with fewer positions than its first line announces fails here, instead of being
  // compared with leftover zero positions.
  for (gamevalues::Position& p : positions) ASSERT_TRUE(inp >> p.a >> p.b >> p.c >> p.d);

  kittest::RunOptions game;
  game.program = "game";
  game.cwd = dir.path();
  kittest::RunResult solved = kittest::run(game);
  EXPECT_EQ(solved.status, 0);
  // In this mode the answers go to game.out, so anything on standard output is an error.
  EXPECT_EQ(solved.out, "");
  EXPECT_EQ(dir.read("game.out"), gamevalues::answers(positions));
}

// casegen's cases always pass game's validator, whatever the range of the
// counts, and game answers them on the standard streams as in its files.
TEST(Pipeline, CasegenCasesPassTheValidatorAndGameAnswersThemOnStreams) {
  const std::vector<std::vector<std::string>> ranges = {{}, {"--min", "0", "--max", "9"}, {"--min", "0", "--max", "0"},
                                                        {"--min", "8", "--max", "9"}};
  for (const std::vector<std::string>& range : ranges) {
    for (const char* count : {"0", "1", "2000"}) {
      // The fixed seed lets a failure be repeated from the traced arguments.
      std::vector<std::string> args = {"--seed", "77", "--count", count, "--stdout"};
      args.insert(args.end(), range.begin(), range.end());
      SCOPED_TRACE(::testing::PrintToString(args));
      kittest::RunOptions casegen;
      casegen.program = "casegen";
      casegen.args = args;
      kittest::RunResult made = kittest::run(casegen);
      ASSERT_EQ(made.status, 0);

      kittest::RunOptions validate;
      validate.program = "game";
      validate.args = {"--validate"};
      validate.input = made.out;
      kittest::RunResult v = kittest::run(validate);
      EXPECT_EQ(v.status, 0) << v.err;

      std::istringstream inp(made.out);
      int n = 0;
      inp >> n;
      // For a count of 0 the vector is empty, the loop reads nothing and the expected output is
      // the empty string.
      std::vector<gamevalues::Position> positions(static_cast<std::size_t>(n));
      for (gamevalues::Position& p : positions) ASSERT_TRUE(inp >> p.a >> p.b >> p.c >> p.d);
      kittest::RunOptions game;
      game.program = "game";
      game.args = {"--input", "-", "--output", "-"};
      game.input = made.out;
      kittest::RunResult solved = kittest::run(game);
      EXPECT_EQ(solved.status, 0);
      EXPECT_EQ(solved.err, "");
      EXPECT_EQ(solved.out, gamevalues::answers(positions));
    }
  }
}

}  // namespace
