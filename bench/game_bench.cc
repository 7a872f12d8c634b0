// game on 10^6 and 10^7 random games with counts 1..8, as whole processes,
// against three baselines run in the same rounds: the bare loop of its I/O
// (game_bare_loop: the same 256-byte reads and writes, nothing else), the
// library's own floor (game_io_floor: the same reads and writes through the
// run-time library, without evaluating) and a contestant-style solver (a
// table of every position's value, scanf and printf). game.out is a regular
// file in the folder. Ratios are medians of paired runs.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/game_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

void bench(long games, const char* label, int rounds) {
  using timedrun::print;
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  timedrun::in_child([&] { gamecases::make_games(dir + "/game.inp", games); });
  timedrun::Contender game{"game", {KIT_GAME}}, bare{"bare", {KIT_GAME_BARE}}, floor{"floor", {KIT_GAME_FLOOR}},
      peer{"peer", {KIT_GAME_PEER}};
  timedrun::run(peer.argv, dir, "/dev/null");
  const std::string want = kittest::read_file(dir + "/game.out");
  timedrun::run(game.argv, dir, "/dev/null");
  if (kittest::read_file(dir + "/game.out") != want || want.size() != 3u * static_cast<std::size_t>(games)) {
    std::fprintf(stderr, "game and its peer disagree on %s games\n", label);
    std::exit(1);
  }
  timedrun::run(bare.argv, dir, "/dev/null");
  if (kittest::file_size(dir + "/game.out") != static_cast<long long>(want.size())) {
    std::fprintf(stderr, "the bare loop wrote the wrong number of bytes for %s games\n", label);
    std::exit(1);
  }
  timedrun::run_rounds({&bare, &floor, &game, &peer}, dir, rounds);
  const std::string l = label;
  const double g = timedrun::median(game.seconds);
  print("game_" + l + "_games", g, "cpu_s", 3);
  print("game_bare_loop_" + l + "_games", timedrun::median(bare.seconds), "cpu_s", 3);
  print("game_io_floor_" + l + "_games", timedrun::median(floor.seconds), "cpu_s", 3);
  print("game_peer_" + l + "_games", timedrun::median(peer.seconds), "cpu_s", 3);
  print("game_per_game_" + l, g / static_cast<double>(games) * 1e9, "ns", 1);
  print("game_vs_bare_loop_" + l, timedrun::paired_ratio(game, bare), "x");
  print("game_vs_io_floor_" + l, timedrun::paired_ratio(game, floor), "x");
  print("game_vs_peer_" + l, timedrun::paired_ratio(game, peer), "x");
}

}  // namespace

int main() {
  bench(1000000, "1e6", 9);
  bench(10000000, "1e7", 5);
  return 0;
}
