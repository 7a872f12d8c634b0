// How the cost grows: the checker at N = 1, 10^2 .. 10^5 clients (distinct
// tickets), game and casegen at 10^4 .. 10^7 games, each a whole process,
// median of several runs. Prints the time per item; with BENCH_OUT set, also
// writes BENCH_OUT/scaling.dat (program, items, seconds, seconds per item)
// for bench/run's plot.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/game_cases.h"
#include "bench/lottery_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

struct Point {
  const char* program;
  long items;
  double seconds;
};

std::string exponent_label(long n) {
  int e = 0;
  for (long k = n; k >= 10; k /= 10) e++;
  return "1e" + std::to_string(e);
}

double median_run(const timedrun::Contender& proto, const std::string& dir, int rounds) {
  timedrun::Contender c = proto;
  timedrun::run_rounds({&c}, dir, rounds);
  return timedrun::median(c.seconds);
}

}  // namespace

int main() {
  std::vector<Point> points;
  // A folder per size, removed once it is measured.
  for (long n : {1L, 100L, 1000L, 10000L, 100000L}) {
    const kittest::TempDir tmp("kitbench-lottery");
    const std::string& dir = tmp.path();
    timedrun::in_child([&] { lotterycases::make_case(dir, static_cast<int>(n), lotterycases::Shape::DISTINCT); });
    points.push_back({"ticketjudge", n, median_run({"checker", {TJ_CHECKER}, dir + "/stdin"}, dir, 11)});
  }
  for (long n : {10000L, 100000L, 1000000L, 10000000L}) {
    const kittest::TempDir tmp("kitbench-game");
    const std::string& dir = tmp.path();
    timedrun::in_child([&] { gamecases::make_games(dir + "/game.inp", n); });
    const int rounds = n >= 10000000L ? 3 : 7;
    points.push_back({"game", n, median_run({"game", {KIT_GAME}}, dir, rounds)});
    kittest::write_file(dir + "/stdin", std::to_string(n) + "\n");
    points.push_back({"casegen", n, median_run({"casegen", {KIT_CASEGEN}, dir + "/stdin"}, dir, rounds)});
  }

  const char* out_dir = std::getenv("BENCH_OUT");
  FILE* dat = out_dir && *out_dir ? std::fopen((std::string(out_dir) + "/scaling.dat").c_str(), "w") : nullptr;
  if (dat) std::fprintf(dat, "# program items seconds seconds_per_item\n");
  for (const Point& p : points) {
    const double per = p.seconds / static_cast<double>(p.items);
    timedrun::print(std::string("scaling_") + p.program + "_" + exponent_label(p.items) + "_per_item", per * 1e9,
                    "ns", 1);
    if (dat) std::fprintf(dat, "%s %ld %.6f %.9g\n", p.program, p.items, p.seconds, per);
  }
  if (dat) std::fclose(dat);
  return 0;
}
