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
#include <vector>

#include "runtime/start.h"
#include "runtime/platform.h"
#include "runtime/random.h"
#include "runtime/rterror.h"
#include "tests/support/files.h"
#include "tests/support/process.h"

namespace {

// A clock that stands at g_seed milliseconds, so that RANDOMIZE draws g_seed.
std::uint32_t g_seed = 0;
int clock_at_seed(clockid_t, struct timespec* ts) {
  ts->tv_sec = static_cast<time_t>(g_seed / 1000);
  ts->tv_nsec = static_cast<long>(g_seed % 1000) * 1000000L;
  return 0;
}
void seed_through_clock() {
  ASSERT_TRUE(plat::set_syscall("clock_gettime", reinterpret_cast<plat::SyscallPtr>(&clock_at_seed)));
}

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
  EXPECT_EQ(generate(seed_through_clock, "2\r\n"), "2\r\n5 5 6 7 \r\n5 7 5 7 \r\n");
}

TEST(CasegenSeed, CountsFollowTheGenerator) {
  g_seed = 20240607;
  EXPECT_EQ(generate(seed_through_clock, "40\n"), expected_file(20240607, 40));
}

// RANDOMIZE comes first and takes the clock's milliseconds: runs within one
// tick write the same file.
TEST(CasegenSeed, SeedIsTheClockTick) {
  EXPECT_EQ(generate(stop_the_clock, "40\n"), expected_file(123456, 40));
  EXPECT_EQ(generate(stop_the_clock, "40\n"), expected_file(123456, 40));
}

// ---- with options -------------------------------------------------------------

std::vector<std::string> g_args;

void run_program(const kittest::TempDir& dir, void (*setup)()) {
  if (chdir(dir.path().c_str()) != 0) _exit(120);
  int in = open("stdin.txt", O_RDONLY);
  int out = open("stdout.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0) _exit(121);
  if (setup) setup();
  std::vector<const char*> argv = {"casegen"};
  for (const std::string& a : g_args) argv.push_back(a.c_str());
  rt::start();
  casegen_program(static_cast<int>(argv.size()), argv.data());
}

// The draw order as the help and the README give it: per game four counts,
// left to right, each lo + RANDOM(hi - lo + 1); all four again while the key
// is above 9000.
std::string drawn_file(std::uint32_t seed, int games, int lo, int hi) {
  std::string expected = std::to_string(games) + "\r\n";
  RANDSEED = seed;
  for (int i = 0; i < games; i++) {
    int c[4];
    do {
      for (int& v : c) v = lo + RANDOM(hi - lo + 1);
    } while (c[0] * 1000 + c[1] * 100 + c[2] * 10 + c[3] > 9000);
    for (int v : c) expected += std::to_string(v) + " ";
    expected += "\r\n";
  }
  return expected;
}

TEST(CasegenDraws, RangesFollowTheDrawOrder) {
  struct Range {
    int lo, hi;
  };
  for (Range r : {Range{0, 9}, Range{8, 9}, Range{3, 5}, Range{0, 0}, Range{1, 8}}) {
    SCOPED_TRACE(std::to_string(r.lo) + ".." + std::to_string(r.hi));
    g_args = {"--seed", "4242", "--count", "300", "--min", std::to_string(r.lo), "--max", std::to_string(r.hi)};
    kittest::TempDir dir;
    dir.write("stdin.txt", "");
    EXPECT_EXIT(run_program(dir, nullptr), ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(dir.read("game.inp"), drawn_file(4242, 300, r.lo, r.hi));
  }
}

// The default range gives the bytes of the run without options for the same seed.
TEST(CasegenDraws, DefaultRangeIsTheDialogue) {
  EXPECT_EQ(drawn_file(20240607, 40, 1, 8), expected_file(20240607, 40));
}

// --stdout: standard output gets whole 256-byte blocks and the rest at the end.
int g_sizes_fd = -1;
ssize_t (*g_real_write)(int, const void*, size_t) = nullptr;
ssize_t recording_write(int fd, const void* buf, size_t n) {
  if (fd == 1) {
    std::string line = std::to_string(n) + "\n";
    g_real_write(g_sizes_fd, line.data(), line.size());
  }
  return g_real_write(fd, buf, n);
}
void record_writes() {
  g_sizes_fd = open("sizes.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
  g_real_write = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(plat::get_syscall("write"));
  plat::set_syscall("write", reinterpret_cast<plat::SyscallPtr>(&recording_write));
}

TEST(CasegenDraws, StdoutInWhole256ByteBlocks) {
  g_args = {"--stdout", "--seed", "9", "--count", "1000"};
  kittest::TempDir dir;
  dir.write("stdin.txt", "");
  EXPECT_EXIT(run_program(dir, record_writes), ::testing::ExitedWithCode(0), "");
  std::string out = dir.read("stdout.txt");
  EXPECT_EQ(out, drawn_file(9, 1000, 1, 8));
  std::string sizes;
  for (std::size_t left = out.size(); left > 0; left -= left < 256 ? left : 256)
    sizes += std::to_string(left < 256 ? left : 256) + "\n";
  EXPECT_EQ(dir.read("sizes.txt"), sizes);
}

}  // namespace
