// casegen's main body in a child of the test process, with the seed put in
// through the test seam after RANDOMIZE: the counts follow the generator.
#include "casegen/casegen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "runtime/random.h"
#include "runtime/rterror.h"
#include "tests/support/kit_test.h"

namespace {

std::uint32_t g_seed = 0;
void put_seed() { RANDSEED = g_seed; }

// Runs in the death-test child: folder, standard input and output, start-up.
void run_casegen(const kittest::TempDir& dir) {
  if (chdir(dir.path().c_str()) != 0) _exit(120);
  int in = open("stdin.txt", O_RDONLY);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(121);
  rt::start();
  casegen_seam::after_randomize = put_seed;
  casegen_main();
}

std::string generate(std::uint32_t seed, const std::string& input) {
  kittest::TempDir dir;
  dir.write("stdin.txt", input);
  g_seed = seed;
  EXPECT_EXIT(run_casegen(dir), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("stdout.txt"), "nhap n: ");
  return dir.read("game.inp");
}

// Seed 0 starts RANDOM(8) with 4, 4, 5, 6, 4, 6, 4, 6.
TEST(CasegenSeed, SeedZeroGivesTheKnownCounts) {
  EXPECT_EQ(generate(0, "2\r\n"), "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n");
}

TEST(CasegenSeed, CountsFollowTheGeneratorLeftToRight) {
  const std::uint32_t seed = 20240607;
  const int games = 40;
  std::string expected = std::to_string(games) + "\r\n";
  RANDSEED = seed;
  for (int i = 0; i < games; i++) {
    for (int k = 0; k < 4; k++) expected += std::to_string(RANDOM(8) + 1) + " ";
    expected += "\r\n";
  }
  EXPECT_EQ(generate(seed, std::to_string(games) + "\n"), expected);
}

}  // namespace
