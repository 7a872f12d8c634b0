// ticketjudge on N = 100000 clients in two shapes, each timed as a whole
// process against two baselines measured in the same run: the I/O floor (cat
// of the same two files to /dev/null) and a plain contestant-style checker.
// Peak memory is the child's maximum resident set, from wait4. Linux counts
// in it the memory the child inherited up to its exec (all of this process
// under vfork or posix_spawn; the anonymous pages under fork), so the
// children are started with fork and the cases are made in a child of their
// own, which keeps this process small.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

struct Sample {
  double seconds;
  long max_rss_kib;
};

// Runs argv with standard input from in_path and standard output to out_path.
Sample run(const std::vector<std::string>& argv, const std::string& in_path, const std::string& out_path) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  auto t0 = std::chrono::steady_clock::now();
  pid_t pid = fork();
  if (pid < 0) std::exit(2);
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0) _exit(126);
    dup2(in, 0);
    dup2(out, 1);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  struct rusage ru = {};
  wait4(pid, &status, 0, &ru);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "%s failed (status %d)\n", args[0], status);
    std::exit(1);
  }
  return {s, ru.ru_maxrss};
}

void write_file(const std::string& path, const std::string& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::exit(2);
  std::fclose(f);
}

std::string read_file(const std::string& path) {
  std::string out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  char buf[4096];
  std::size_t got;
  while ((got = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, got);
  std::fclose(f);
  return out;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// A case of n clients and its accepted answer. distinct: every ticket
// differs (one winner); otherwise every ticket is the same (n winners).
void make_case(const std::string& dir, int n, bool distinct) {
  std::mt19937 gen(7);
  std::vector<int> tickets(static_cast<std::size_t>(n));
  for (int i = 0; i < n; i++) tickets[static_cast<std::size_t>(i)] = distinct ? 1000000 + 7 * i : 424242;
  std::shuffle(tickets.begin(), tickets.end(), gen);
  std::string inp = std::to_string(n) + " 1000 999\r\n";
  for (int t : tickets) inp += std::to_string(t) + "\r\n";
  write_file(dir + "/LOTTERY.INP", inp);

  std::vector<int> winners;
  if (distinct) {
    winners.push_back(static_cast<int>(std::min_element(tickets.begin(), tickets.end()) - tickets.begin()) + 1);
  } else {
    for (int i = 1; i <= n; i++) winners.push_back(i);
    std::shuffle(winners.begin(), winners.end(), gen);
  }
  const long long m = static_cast<long long>(winners.size());
  std::string out = std::to_string(1000LL * n - 999LL * m) + " " + std::to_string(m) + "\r\n";
  for (std::size_t i = 0; i < winners.size(); i++) out += std::to_string(winners[i]) + (i % 10 == 9 ? "\r\n" : " ");
  out += "\r\n";
  write_file(dir + "/LOTTERY.OUT", out);
  write_file(dir + "/stdin", dir + "\r\n" + dir + "\r\n");
}

void bench_shape(const std::string& root, const char* shape, bool distinct) {
  const int n = 100000;
  const int rounds = 21;
  const std::string dir = root + "/" + shape;
  if (mkdir(dir.c_str(), 0755) != 0) std::exit(2);
  pid_t maker = fork();
  if (maker == 0) {
    make_case(dir, n, distinct);
    _exit(0);
  }
  int made = 0;
  if (maker < 0 || waitpid(maker, &made, 0) != maker || made != 0) std::exit(2);
  const std::string in = dir + "/stdin", out = dir + "/stdout";
  const std::vector<std::string> checker = {TJ_CHECKER}, peer = {TJ_PEER},
                                 floor = {"cat", dir + "/LOTTERY.INP", dir + "/LOTTERY.OUT"};
  for (const auto* argv : {&checker, &peer}) {
    run(*argv, in, out);
    const std::string got = read_file(out);
    if (got.size() < 5 || got.compare(got.size() - 5, 5, "1.0\r\n") != 0) {
      std::fprintf(stderr, "%s did not accept the %s case:\n%s", (*argv)[0].c_str(), shape, got.c_str());
      std::exit(1);
    }
  }
  std::vector<double> t_checker, t_peer, t_floor;
  long rss_checker = 0, rss_peer = 0, rss_floor = 0;
  for (int r = 0; r < rounds; r++) {
    Sample f = run(floor, "/dev/null", "/dev/null");
    Sample c = run(checker, in, "/dev/null");
    Sample p = run(peer, in, "/dev/null");
    t_floor.push_back(f.seconds);
    t_checker.push_back(c.seconds);
    t_peer.push_back(p.seconds);
    rss_floor = std::max(rss_floor, f.max_rss_kib);
    rss_checker = std::max(rss_checker, c.max_rss_kib);
    rss_peer = std::max(rss_peer, p.max_rss_kib);
  }
  const double c = median(t_checker), p = median(t_peer), f = median(t_floor);
  std::printf("ticketjudge_%s_1e5  %.2f  ms\n", shape, c * 1e3);
  std::printf("ticketjudge_peer_%s_1e5  %.2f  ms\n", shape, p * 1e3);
  std::printf("ticketjudge_cat_floor_%s_1e5  %.2f  ms\n", shape, f * 1e3);
  std::printf("ticketjudge_vs_peer_%s  %.2f  x\n", shape, c / p);
  std::printf("ticketjudge_vs_cat_floor_%s  %.2f  x\n", shape, c / f);
  std::printf("ticketjudge_peak_rss_%s  %ld  KiB\n", shape, rss_checker);
  std::printf("ticketjudge_peer_peak_rss_%s  %ld  KiB\n", shape, rss_peer);
  std::printf("ticketjudge_cat_peak_rss_%s  %ld  KiB\n", shape, rss_floor);
}

}  // namespace

int main() {
  const char* base = std::getenv("TMPDIR");
  std::string tmpl = std::string(base && *base ? base : "/tmp") + "/tjbench-XXXXXX";
  std::vector<char> buf(tmpl.begin(), tmpl.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) return 2;
  const std::string root = buf.data();
  bench_shape(root, "distinct", true);
  bench_shape(root, "equal", false);
  const std::string cmd = "rm -rf '" + root + "'";
  return std::system(cmd.c_str()) == 0 ? 0 : 1;
}
