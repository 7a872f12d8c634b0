// casegen for 10^6 and 10^7 games, as whole processes, in two forms:
// `--count N --stdout` to /dev/null against the bare loop that writes the
// same lines to standard output with write(2) in 256-byte blocks; and the
// prompt form, writing game.inp, against the same bare loop writing game.inp
// and, for information, against the same bytes written through the run-time
// library without drawing. Ratios are medians of paired runs.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

void require_bytes(const std::string& what, long long got, long long want) {
  if (got == want) return;
  std::fprintf(stderr, "%s wrote %lld bytes, not %lld\n", what.c_str(), got, want);
  std::exit(1);
}

void bench(long games, const char* label, int rounds) {
  using timedrun::print;
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  const std::string n = std::to_string(games);
  kittest::write_file(dir + "/stdin", n + "\n");
  const long bytes = static_cast<long>(n.size()) + 2 + 10L * games;
  const std::string l = label;

  timedrun::Contender to_stdout{"casegen --stdout", {KIT_CASEGEN, "--seed", "1", "--count", n, "--stdout"}},
      bare_stdout{"bare loop to stdout", {BENCH_WRITE_FLOOR, n}};
  for (timedrun::Contender* c : {&to_stdout, &bare_stdout}) {
    timedrun::run(c->argv, dir, "/dev/null", dir + "/out");
    require_bytes(c->name, kittest::file_size(dir + "/out"), bytes);
  }
  timedrun::run_rounds({&bare_stdout, &to_stdout}, dir, rounds);
  print("casegen_stdout_" + l + "_games", timedrun::median(to_stdout.seconds), "cpu_s", 3);
  print("casegen_bare_loop_stdout_" + l + "_games", timedrun::median(bare_stdout.seconds), "cpu_s", 3);
  print("casegen_stdout_vs_bare_loop_" + l, timedrun::paired_ratio(to_stdout, bare_stdout), "x");

  timedrun::Contender gen{"casegen", {KIT_CASEGEN}, dir + "/stdin"},
      write_floor{"write_floor", {BENCH_WRITE_FLOOR}, dir + "/stdin"},
      library{"library", {KIT_CASEGEN_FLOOR}, dir + "/stdin"};
  for (timedrun::Contender* c : {&gen, &write_floor, &library}) {
    timedrun::run(c->argv, dir, c->stdin_path);
    require_bytes(c->name, kittest::file_size(dir + "/game.inp"), bytes);
  }
  timedrun::run_rounds({&write_floor, &gen, &library}, dir, rounds);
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
