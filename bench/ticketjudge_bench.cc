// ticketjudge on N = 100000 clients of 10-digit tickets in five shapes (all
// tickets distinct, all equal, distinct tickets ordered against the pivot
// draws of the partition sort of earlier versions, every ticket held twice,
// and random tickets below N), each timed as a whole process against
// baselines measured in the same rounds: the floor that the 256-byte blocks
// fix (a bare loop reading the same standard input and two files in
// 256-byte blocks, linked as the checker is), cat of
// the two files (large blocks; for information) and a contestant-style
// checker (scanf, std::sort). Ratios are medians of paired runs.
#include <cstdio>
#include <string>
#include <vector>

#include "bench/lottery_cases.h"
#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

using lotterycases::Shape;

struct Result {
  double checker, floor, cat, peer;              // median processor seconds
  double vs_floor, vs_cat, vs_peer;              // paired ratios
  long rss_checker, rss_peer;
};

Result bench_shape(const std::string& root, const char* shape_name, Shape shape, int rounds) {
  const int n = 100000;
  const std::string dir = root + "/" + shape_name;
  kittest::make_dirs(dir);
  timedrun::in_child([&] { lotterycases::make_case(dir, n, shape); });
  timedrun::Contender checker{"checker", {TJ_CHECKER}, dir + "/stdin"};
  timedrun::Contender peer{"peer", {TJ_PEER}, dir + "/stdin"};
  timedrun::Contender floor{"floor", {BENCH_READ_FLOOR, dir + "/LOTTERY.INP", dir + "/LOTTERY.OUT"}, dir + "/stdin"};
  timedrun::Contender cat{"cat", {BENCH_CAT, dir + "/LOTTERY.INP", dir + "/LOTTERY.OUT"}};
  for (timedrun::Contender* c : {&checker, &peer}) {
    timedrun::run(c->argv, dir, c->stdin_path, dir + "/stdout");
    if (!lotterycases::accepted(kittest::read_file(dir + "/stdout"))) {
      std::fprintf(stderr, "%s did not accept the %s case\n", c->argv[0].c_str(), shape_name);
      std::exit(1);
    }
  }
  timedrun::run_rounds({&floor, &checker, &cat, &peer}, dir, rounds);
  return {timedrun::median(checker.seconds), timedrun::median(floor.seconds), timedrun::median(cat.seconds),
          timedrun::median(peer.seconds),    timedrun::paired_ratio(checker, floor),
          timedrun::paired_ratio(checker, cat), timedrun::paired_ratio(checker, peer), checker.max_rss_kib,
          peer.max_rss_kib};
}

void print_shape(const char* shape, const Result& r) {
  using timedrun::print;
  const std::string s = shape;
  print("ticketjudge_" + s + "_1e5", r.checker * 1e3, "ms");
  print("ticketjudge_read_floor_" + s + "_1e5", r.floor * 1e3, "ms");
  print("ticketjudge_cat_" + s + "_1e5", r.cat * 1e3, "ms");
  print("ticketjudge_peer_" + s + "_1e5", r.peer * 1e3, "ms");
  print("ticketjudge_vs_read_floor_" + s, r.vs_floor, "x");
  print("ticketjudge_vs_cat_" + s, r.vs_cat, "x");
  print("ticketjudge_vs_peer_" + s, r.vs_peer, "x");
  print("ticketjudge_peak_rss_" + s, static_cast<double>(r.rss_checker), "KiB", 0);
  print("ticketjudge_peer_peak_rss_" + s, static_cast<double>(r.rss_peer), "KiB", 0);
}

}  // namespace

int main() {
  const int rounds = 21;
  const kittest::TempDir tmp("kitbench");
  const std::string& root = tmp.path();
  const Result distinct = bench_shape(root, "distinct", Shape::DISTINCT, rounds);
  const Result equal = bench_shape(root, "equal", Shape::EQUAL, rounds);
  const Result crafted = bench_shape(root, "crafted", Shape::CRAFTED, rounds);
  const Result tie = bench_shape(root, "tie", Shape::TIE, rounds);
  const Result random = bench_shape(root, "random", Shape::RANDOM, rounds);
  print_shape("distinct", distinct);
  print_shape("equal", equal);
  print_shape("crafted", crafted);
  print_shape("tie", tie);
  print_shape("random", random);
  // The crafted case holds the same tickets as the distinct one, in another
  // order: the two, paired in rounds of their own.
  timedrun::Contender crafted_run{"crafted", {TJ_CHECKER}, root + "/crafted/stdin"};
  timedrun::Contender shuffled_run{"shuffled", {TJ_CHECKER}, root + "/distinct/stdin"};
  timedrun::run_rounds({&crafted_run, &shuffled_run}, root, rounds);
  timedrun::print("ticketjudge_crafted_vs_shuffled", timedrun::paired_ratio(crafted_run, shuffled_run), "x");
  return 0;
}
