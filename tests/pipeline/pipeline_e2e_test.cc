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
  for (gamevalues::Position& p : positions) ASSERT_TRUE(inp >> p.a >> p.b >> p.c >> p.d);

  kittest::RunOptions game;
  game.program = "game";
  game.cwd = dir.path();
  kittest::RunResult solved = kittest::run(game);
  EXPECT_EQ(solved.status, 0);
  EXPECT_EQ(solved.out, "");
  EXPECT_EQ(dir.read("game.out"), gamevalues::answers(positions));
}

}  // namespace
