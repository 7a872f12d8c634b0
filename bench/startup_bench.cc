// Start-up: each program on its smallest input (ticketjudge on a case of one
// client, game on one game, casegen writing one game to standard output)
// against a static "hello" that makes one write and exits, and game also
// against a static program that only opens game.inp and creates game.out,
// as whole processes. At this size the time is the program's loading and start-up
// and the set-up of its run-time library. Ratios are medians of paired runs
// of processor time (user and system).
//
// Peak memory is read from the child itself: it is stopped just before it
// exits (ptrace's exit event) and its VmHWM read then. The resident peak of
// a forked child as wait4 gives it also counts the pages of this process
// that the child held before its exec, which at this size would be most of
// the figure.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/timed_run.h"
#include "tests/support/files.h"

namespace {

long vm_hwm_kib(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);)
    if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
  return 0;
}

std::vector<char*> c_args(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

void require_exit_0(const std::string& what, int status) {
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  std::fprintf(stderr, "%s failed (wait status %d)\n", what.c_str(), status);
  std::exit(1);
}

// Times one run of argv in cwd, its standard handles /dev/null. The child is
// started with posix_spawn, which shares this process's memory until the
// exec, so that the child's time is only the program's own.
double time_once(const std::vector<std::string>& argv, const std::string& cwd) {
  std::vector<char*> args = c_args(argv);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  for (int fd = 0; fd <= 2; fd++) posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", O_RDWR, 0);
  posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  pid_t pid;
  if (posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ) != 0) std::exit(1);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  struct rusage usage {};
  if (wait4(pid, &status, 0, &usage) != pid) std::exit(1);
  require_exit_0(argv[0], status);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The peak resident set of one run of argv in cwd, read from the child at
// its exit.
long peak_once(const std::vector<std::string>& argv, const std::string& cwd) {
  std::vector<char*> args = c_args(argv);
  const pid_t pid = fork();
  if (pid < 0) std::exit(1);
  if (pid == 0) {
    const int null = open("/dev/null", O_RDWR);
    if (null < 0 || dup2(null, 0) < 0 || dup2(null, 1) < 0 || dup2(null, 2) < 0 || chdir(cwd.c_str()) != 0)
      _exit(126);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  long hwm = 0;
  int status = 0;
  bool traced = false;
  for (;;) {
    if (waitpid(pid, &status, 0) != pid) std::exit(1);
    if (!WIFSTOPPED(status)) break;
    long signal_to_pass = 0;
    if (!traced && WSTOPSIG(status) == SIGTRAP) {
      // The stop at the exec: from here on, stop once more at the exit.
      ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT));
      traced = true;
    } else if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
      hwm = vm_hwm_kib(pid);
    } else {
      signal_to_pass = WSTOPSIG(status);
    }
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(signal_to_pass));
  }
  require_exit_0(argv[0], status);
  return hwm;
}

struct Contender {
  std::string name;
  std::vector<std::string> argv;
  std::vector<double> seconds;
  long hwm_kib = 0;
};

}  // namespace

int main() {
  using timedrun::print;
  const kittest::TempDir tmp("kitbench");
  const std::string& dir = tmp.path();
  kittest::write_file(dir + "/in", "1 10 5\r\n7\r\n");
  kittest::write_file(dir + "/ans", "5 1\r\n1\r\n");
  kittest::write_file(dir + "/game.inp", "1\r\n1 1 1 1\r\n");
  std::vector<Contender> all = {
      {"hello", {BENCH_HELLO}, {}, 0},
      {"ticketjudge", {TJ_CHECKER, dir + "/in", dir + "/ans", dir + "/ans"}, {}, 0},
      {"game", {KIT_GAME}, {}, 0},
      {"casegen", {KIT_CASEGEN, "--seed", "1", "--count", "1", "--stdout"}, {}, 0},
      {"game_open", {BENCH_GAME_OPEN}, {}, 0},
  };
  for (Contender& c : all) c.hwm_kib = peak_once(c.argv, dir);
  const int rounds = 400;
  for (int r = 0; r < rounds; r++)
    for (Contender& c : all) c.seconds.push_back(time_once(c.argv, dir));
  const Contender& hello = all[0];
  for (const Contender& c : all) {
    print("startup_" + c.name, timedrun::median(c.seconds) * 1e6, "cpu_us", 0);
    print("startup_peak_rss_" + c.name, static_cast<double>(c.hwm_kib), "KiB", 0);
  }
  const auto ratio = [](const Contender& x, const Contender& y) {
    timedrun::Contender a{x.name, {}}, b{y.name, {}};
    a.seconds = x.seconds;
    b.seconds = y.seconds;
    return timedrun::paired_ratio(a, b);
  };
  for (std::size_t i = 1; i + 1 < all.size(); i++)
    print("startup_" + all[i].name + "_vs_static_hello", ratio(all[i], hello), "x");
  print("startup_game_vs_static_open", ratio(all[2], all[4]), "x");
  return 0;
}
