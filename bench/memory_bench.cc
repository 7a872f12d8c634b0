// Peak resident memory of each program, from the program itself (VmHWM at
// its exit, through the memory helper bench_peak): the checker on N = 100000
// clients with distinct tickets, game on 10^6 games, casegen writing 10^7
// games to standard output; and, for comparison, the static "hello" of the
// start-up benchmark and the contestant-style peers. The median of a
// few runs, in MB (2^20 bytes).
#include <string>
#include <vector>

#include "bench/game_cases.h"
#include "bench/lottery_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

const int RUNS = 5;

void report(const std::string& name, const std::vector<std::string>& argv, const std::string& dir,
            const std::string& stdin_path = "/dev/null") {
  std::vector<double> mb;
  for (int i = 0; i < RUNS; i++) mb.push_back(timedrun::peak_kib(BENCH_PEAK, argv, dir, stdin_path) / 1024.0);
  timedrun::print("peak_mem_" + name, timedrun::median(mb), "MB");
}

}  // namespace

int main() {
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  timedrun::in_child([&] {
    lotterycases::make_case(dir, 100000, lotterycases::Shape::DISTINCT);
    gamecases::make_games(dir + "/game.inp", 1000000);
  });
  report("ticketjudge", {TJ_CHECKER}, dir, dir + "/stdin");
  report("game", {KIT_GAME}, dir);
  report("casegen", {KIT_CASEGEN, "--seed", "1", "--count", "10000000", "--stdout"}, dir);
  report("hello", {BENCH_HELLO}, dir);
  report("ticketjudge_peer", {TJ_PEER}, dir, dir + "/stdin");
  report("game_peer", {KIT_GAME_PEER}, dir);
  return 0;
}
