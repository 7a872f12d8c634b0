// casegen for 10^6 and 10^7 games, as whole processes, against a bare loop
// that writes the same number of bytes in the same form with write() in
// 256-byte blocks (the floor the blocks fix) and, for information, against
// the same bytes written through the run-time library without drawing.
// Ratios are medians of paired runs.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

void bench(long games, const char* label, int rounds) {
  using timedrun::print;
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  kittest::write_file(dir + "/stdin", std::to_string(games) + "\n");
  const long bytes = static_cast<long>(std::to_string(games).size()) + 2 + 10L * games;
  timedrun::Contender gen{"casegen", {KIT_CASEGEN}, dir + "/stdin"},
      write_floor{"write_floor", {BENCH_WRITE_FLOOR}, dir + "/stdin"},
      library{"library", {KIT_CASEGEN_FLOOR}, dir + "/stdin"};
  for (timedrun::Contender* c : {&gen, &write_floor, &library}) {
    timedrun::run(c->argv, dir, c->stdin_path);
    if (kittest::file_size(dir + "/game.inp") != bytes) {
      std::fprintf(stderr, "%s wrote the wrong number of bytes\n", c->name.c_str());
      std::exit(1);
    }
  }
  timedrun::run_rounds({&write_floor, &gen, &library}, dir, rounds);
  const std::string l = label;
  print("casegen_" + l + "_games", timedrun::median(gen.seconds), "cpu_s", 3);
  print("casegen_write_floor_" + l + "_games", timedrun::median(write_floor.seconds), "cpu_s", 3);
  print("casegen_library_floor_" + l + "_games", timedrun::median(library.seconds), "cpu_s", 3);
  print("casegen_per_game_" + l, timedrun::median(gen.seconds) / static_cast<double>(games) * 1e9, "ns", 1);
  print("casegen_vs_write_floor_" + l, timedrun::paired_ratio(gen, write_floor), "x");
  print("casegen_vs_library_floor_" + l, timedrun::paired_ratio(gen, library), "x");
}

}  // namespace

int main() {
  bench(1000000, "1e6", 9);
  bench(10000000, "1e7", 5);
  return 0;
}
