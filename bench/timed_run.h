// Benchmarks that time a whole program: start it with standard input from a
// file and standard output to a file (or /dev/null), wait for it, and take
// the processor time it used (user and system), which other load on the
// machine disturbs less than the wall time. Children are started with fork,
// so that their peak resident set (from wait4) does not count this process.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace timedrun {

struct Sample {
  double seconds;   // processor time, user and system
  long max_rss_kib; // peak resident set of the child
};

// Runs argv in cwd; exits the benchmark if it cannot start or ends with a
// status other than 0.
inline Sample run(const std::vector<std::string>& argv, const std::string& cwd, const std::string& stdin_path,
                  const std::string& stdout_path = "/dev/null") {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = fork();
  if (pid < 0) std::exit(2);
  if (pid == 0) {
    if (chdir(cwd.c_str()) != 0) _exit(126);
    int in = open(stdin_path.c_str(), O_RDONLY);
    int out = open(stdout_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage usage = {};
  if (wait4(pid, &status, 0, &usage) != pid) std::exit(2);
  double s = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
             usage.ru_stime.tv_usec / 1e6;
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
    std::exit(1);
  }
  return {s, usage.ru_maxrss};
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

// A fresh folder under TMPDIR (or /tmp); removed by remove_dir.
inline std::string make_dir() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kitbench-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) std::exit(2);
  return buf.data();
}

inline void remove_dir(const std::string& dir) {
  std::string cmd = "rm -rf '" + dir + "'";
  if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", dir.c_str());
}

inline void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::exit(2);
  std::fclose(f);
}

inline std::string read_file(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[65536];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
  std::fclose(f);
  return out;
}

inline long file_size(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  long n = std::ftell(f);
  std::fclose(f);
  return n;
}

// Makes files in a child of its own, so that the memory it takes does not
// stay in this process (whose children would otherwise inherit it).
template <typename F>
void in_child(F make) {
  pid_t maker = fork();
  if (maker == 0) {
    make();
    _exit(0);
  }
  int made = 0;
  if (maker < 0 || waitpid(maker, &made, 0) != maker || made != 0) std::exit(2);
}

inline void print(const std::string& name, double value, const char* unit, int digits = 2) {
  std::printf("%s  %.*f  %s\n", name.c_str(), digits, value, unit);
}

}  // namespace timedrun
