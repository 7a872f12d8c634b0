// game on 10^6 random games with counts 1..8, against the I/O floor: the same
// reads and writes through the run-time library without evaluating. Both are
// timed as whole processes (processor time), alternately; the best run of each is compared.
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "bench/timed_run.h"

int main() {
  const int games = 1000000;
  const int rounds = 7;
  std::string dir = timedrun::make_dir();
  std::mt19937 gen(1);
  std::uniform_int_distribution<int> count(1, 8);
  std::string inp = std::to_string(games) + "\r\n";
  for (int i = 0; i < games; i++) {
    for (int k = 0; k < 4; k++) inp += std::to_string(count(gen)) + " ";
    inp += "\r\n";
  }
  timedrun::write_file(dir + "/game.inp", inp);
  timedrun::write_file(dir + "/stdin", "");

  std::vector<double> solve, floor;
  for (int r = 0; r < rounds; r++) {
    floor.push_back(timedrun::run(KIT_GAME_FLOOR, dir, dir + "/stdin"));
    solve.push_back(timedrun::run(KIT_GAME, dir, dir + "/stdin"));
  }
  if (timedrun::file_size(dir + "/game.out") != 3L * games) {
    std::fprintf(stderr, "game.out has the wrong size\n");
    return 1;
  }
  timedrun::remove_dir(dir);
  double s = timedrun::best(solve), f = timedrun::best(floor);
  std::printf("game_1e6_games  %.3f  cpu_s\n", s);
  std::printf("game_io_floor_1e6_games  %.3f  cpu_s\n", f);
  std::printf("game_per_game  %.1f  ns\n", s / games * 1e9);
  std::printf("game_io_floor_per_game  %.1f  ns\n", f / games * 1e9);
  std::printf("game_vs_io_floor  %.2f  x\n", s / f);
  return 0;
}
