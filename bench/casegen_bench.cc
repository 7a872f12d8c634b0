// casegen for 10^6 games against its floor, the same bytes written through the
// run-time library without drawing. Whole processes (processor time), alternately, best run of each.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timed_run.h"

int main() {
  const int games = 1000000;
  const int rounds = 7;
  std::string dir = timedrun::make_dir();
  timedrun::write_file(dir + "/stdin", std::to_string(games) + "\n");
  const long bytes = static_cast<long>(std::to_string(games).size()) + 2 + 10L * games;

  std::vector<double> gen, floor;
  for (int r = 0; r < rounds; r++) {
    floor.push_back(timedrun::run(KIT_CASEGEN_FLOOR, dir, dir + "/stdin"));
    if (timedrun::file_size(dir + "/game.inp") != bytes) {
      std::fprintf(stderr, "the floor wrote the wrong number of bytes\n");
      return 1;
    }
    gen.push_back(timedrun::run(KIT_CASEGEN, dir, dir + "/stdin"));
    if (timedrun::file_size(dir + "/game.inp") != bytes) {
      std::fprintf(stderr, "casegen wrote the wrong number of bytes\n");
      return 1;
    }
  }
  timedrun::remove_dir(dir);
  double g = timedrun::best(gen), f = timedrun::best(floor);
  std::printf("casegen_1e6_games  %.3f  cpu_s\n", g);
  std::printf("casegen_write_floor_1e6_games  %.3f  cpu_s\n", f);
  std::printf("casegen_per_game  %.1f  ns\n", g / games * 1e9);
  std::printf("casegen_write_floor_per_game  %.1f  ns\n", f / games * 1e9);
  std::printf("casegen_vs_write_floor  %.2f  x\n", g / f);
  return 0;
}
