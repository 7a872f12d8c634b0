// casegen's main body in a child of the test process, its seed fixed either
// through the test seam after RANDOMIZE or by stopping the clock that
// RANDOMIZE reads: the counts follow the generator's sequence.
#include "casegen/casegen.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <string>

#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "tests/support/kit_test.h"

namespace {

std::uint32_t g_seed = 0;
void put_seed() { RANDSEED = g_seed; }
void seed_through_seam() { casegen_seam::after_randomize = put_seed; }

// A clock that stands at 123.456789 s: tick 123456 ms.
int still_clock(clockid_t, struct timespec* ts) {
  ts->tv_sec = 123;
  ts->tv_nsec = 456789000;
  return 0;
}
void stop_the_clock() {
  ASSERT_TRUE(plat::set_syscall("clock_gettime", reinterpret_cast<plat::SyscallPtr>(&still_clock)));
}

// Runs in the death-test child: folder, standard input and output, start-up.
void run_casegen(const kittest::TempDir& dir, void (*setup)()) {
  if (chdir(dir.path().c_str()) != 0) _exit(120);
  int in = open("stdin.txt", O_RDONLY);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(121);
  setup();
  rt::start();
  casegen_main();
}

std::string generate(void (*setup)(), const std::string& input) {
  kittest::TempDir dir;
  dir.write("stdin.txt", input);
  EXPECT_EXIT(run_casegen(dir, setup), ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(dir.read("stdout.txt"), "nhap n: ");
  return dir.read("game.inp");
}

// game.inp as the generator gives it from the seed, drawn left to right.
std::string expected_file(std::uint32_t seed, int games) {
  std::string expected = std::to_string(games) + "\r\n";
  RANDSEED = seed;
  for (int i = 0; i < games; i++) {
    for (int k = 0; k < 4; k++) expected += std::to_string(RANDOM(8) + 1) + " ";
    expected += "\r\n";
  }
  return expected;
}

// Seed 0 starts RANDOM(8) with 4, 4, 5, 6, 4, 6, 4, 6.
TEST(CasegenSeed, SeedZeroGivesTheKnownCounts) {
  g_seed = 0;
  EXPECT_EQ(generate(seed_through_seam, "2\r\n"), "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n");
}

TEST(CasegenSeed, CountsFollowTheGenerator) {
  g_seed = 20240607;
  EXPECT_EQ(generate(seed_through_seam, "40\n"), expected_file(20240607, 40));
}

// RANDOMIZE comes first and takes the clock's milliseconds: runs within one
// tick write the same file.
TEST(CasegenSeed, SeedIsTheClockTick) {
  EXPECT_EQ(generate(stop_the_clock, "40\n"), expected_file(123456, 40));
  EXPECT_EQ(generate(stop_the_clock, "40\n"), expected_file(123456, 40));
}

}  // namespace
