// Start-up: each program on its smallest input, as a whole process, against
// a static program that writes one line (bench_hello), in the same rounds:
// ticketjudge on a case of one client, game on one game, casegen's prompt
// form for one game. Ratios are medians of paired runs.
#include <string>
#include <vector>

#include "bench/lottery_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

int main() {
  const int rounds = 151;
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  timedrun::in_child([&] { lotterycases::make_case(dir, 1, lotterycases::Shape::DISTINCT); });
  kittest::write_file(dir + "/game.inp", "1\r\n1 0 0 1 \r\n");
  kittest::write_file(dir + "/one", "1\r\n");
  timedrun::Contender hello{"hello", {BENCH_HELLO}}, checker{"ticketjudge", {TJ_CHECKER}, dir + "/stdin"},
      game{"game", {KIT_GAME}}, casegen{"casegen", {KIT_CASEGEN}, dir + "/one"};
  // casegen first: game then reads the game.inp it leaves, one game.
  for (timedrun::Contender* c : {&hello, &checker, &casegen, &game}) timedrun::run(c->argv, dir, c->stdin_path);
  timedrun::run_rounds({&hello, &checker, &game, &casegen}, dir, rounds);
  timedrun::print("startup_hello", timedrun::median(hello.seconds) * 1e3, "ms", 3);
  for (const timedrun::Contender* c : {&checker, &game, &casegen}) {
    timedrun::print("startup_" + c->name, timedrun::median(c->seconds) * 1e3, "ms", 3);
    timedrun::print("startup_" + c->name + "_vs_hello", timedrun::paired_ratio(*c, hello), "x");
  }
  return 0;
}
