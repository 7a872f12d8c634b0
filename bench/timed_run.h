// Benchmarks that time a whole program: start it with standard input from a
// file and standard output to a file (or /dev/null), wait for it, and take
// the processor time it used (user and system), which other load on the
// machine disturbs less than the wall time. Children are started with fork
// (tests/support/process.h); their peak memory is measured apart, from the
// child itself (peak_kib); the statistics of the samples are here.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/process.h"

namespace timedrun {

// Long enough for the largest run of any benchmark on a slow machine.
constexpr int kTimeoutMs = 15 * 60 * 1000;

struct Sample {
  double seconds;   // processor time, user and system
  long max_rss_kib; // wait4's peak resident set (see peak_kib)
};

// Exits the benchmark when a child it needs did not end with status 0.
inline void require_success(const std::string& what, const kittest::RunResult& r) {
  if (r.status == 0) return;
  std::fprintf(stderr, "%s failed (status %d, signal %d%s)\n%s", what.c_str(), r.status, r.signal,
               r.timed_out ? ", timed out" : "", r.err.c_str());
  std::exit(1);
}

// Runs argv (argv[0] a path) in cwd; exits the benchmark if it cannot start
// or ends with a status other than 0.
inline Sample run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& stdin_path,
                  const std::string& stdout_path = "/dev/null") {
  kittest::RunOptions opts;
  opts.program = argv.at(0);
  opts.args.assign(argv.begin() + 1, argv.end());
  opts.cwd = cwd;
  opts.stdin_path = stdin_path;
  opts.stdout_path = stdout_path;
  opts.timeout_ms = kTimeoutMs;
  const kittest::RunResult r = kittest::run(opts);
  require_success(argv[0], r);
  return {r.cpu_seconds, r.max_rss_kib};
}

// One program: its name, its command line and its samples.
struct Contender {
  Contender(std::string n, std::vector<std::string> a, std::string in = "/dev/null")
      : name(std::move(n)), argv(std::move(a)), stdin_path(std::move(in)) {}
  std::string name;
  std::vector<std::string> argv;
  std::string stdin_path;
  std::vector<double> seconds;
  long max_rss_kib = 0;
};

// Runs every contender once per round, in turn, so that a burst of load on
// the machine falls on all of them alike; each round is one pairing.
inline void run_rounds(std::vector<Contender*> contenders, const std::string& cwd, int rounds) {
  for (int r = 0; r < rounds; r++)
    for (Contender* c : contenders) {
      Sample s = run(c->argv, cwd, c->stdin_path);
      c->seconds.push_back(s.seconds);
      c->max_rss_kib = std::max(c->max_rss_kib, s.max_rss_kib);
    }
}

// The peak resident set of one run of argv in cwd, in KiB, as the program's
// own memory shows it at its exit, taken by the memory helper (bench_peak,
// whose path is `helper`). The max_rss_kib of a run above is wait4's figure,
// which also counts the pages the forked child shared with this process
// before exec: it shows this process as much as the program.
inline long peak_kib(const std::string& helper, const std::vector<std::string>& argv, const std::string& cwd,
                     const std::string& stdin_path, const std::string& stdout_path = "/dev/null") {
  const std::string out = cwd + "/.peak_kib";
  std::vector<std::string> traced = {helper, out};
  traced.insert(traced.end(), argv.begin(), argv.end());
  run(traced, cwd, stdin_path, stdout_path);
  const long kib = std::atol(kittest::read_file(out).c_str());
  std::remove(out.c_str());
  if (kib <= 0) {
    std::fprintf(stderr, "no peak memory for %s\n", argv.at(0).c_str());
    std::exit(1);
  }
  return kib;
}

inline double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The median of the ratios of paired runs (same round).
inline double paired_ratio(const Contender& a, const Contender& b) {
  std::vector<double> r;
  for (std::size_t i = 0; i < a.seconds.size() && i < b.seconds.size(); i++)
    r.push_back(b.seconds[i] > 0 ? a.seconds[i] / b.seconds[i] : 0);
  return median(r);
}

// Makes files in a child of its own, so that the memory it takes does not
// stay in this process (whose children would otherwise inherit it). A
// failure there (an exception from a file helper) exits the benchmark.
template <typename F>
void in_child(F make) {
  kittest::RunOptions opts;
  opts.body = [&make] {
    make();
    return 0;
  };
  opts.timeout_ms = kTimeoutMs;
  require_success("making the input files", kittest::run(opts));
}

inline void print(const std::string& name, double value, const char* unit, int digits = 2) {
  std::printf("%s  %.*f  %s\n", name.c_str(), digits, value, unit);
}

}  // namespace timedrun
