// The benchmarks' memory helper: runs a program and writes its peak resident
// set in KiB, as its own memory shows it at its exit (VmHWM of
// /proc/PID/status, read at the tracer's stop just before the process lets
// go of its memory), to a file:
//   bench_peak OUT program [args...]
// The exit status is the program's. wait4's figure for a child started by
// fork would also count the pages it shared with its parent before exec,
// so a benchmark that holds a large expected output would see that instead.
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

long vm_hwm_kib(pid_t pid) {
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/status", static_cast<int>(pid));
  FILE* f = std::fopen(path, "r");
  if (f == nullptr) return -1;
  long kib = -1;
  char line[256];
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, "VmHWM:", 6) == 0) kib = std::atol(line + 6);
  std::fclose(f);
  return kib;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_peak OUT program [args...]\n");
    return 125;
  }
  const pid_t pid = fork();
  if (pid < 0) return 125;
  if (pid == 0) {
    if (ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) _exit(126);
    execv(argv[2], argv + 2);
    _exit(127);
  }
  int status = 0;
  // The first stop comes at the exec.
  if (waitpid(pid, &status, 0) != pid || !WIFSTOPPED(status)) return 125;
  ptrace(PTRACE_SETOPTIONS, pid, nullptr, reinterpret_cast<void*>(PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL));
  ptrace(PTRACE_CONT, pid, nullptr, nullptr);
  long kib = -1;
  for (;;) {
    if (waitpid(pid, &status, 0) != pid) return 125;
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    long deliver = 0;
    if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8)))
      kib = vm_hwm_kib(pid);
    else if (WSTOPSIG(status) != SIGTRAP)
      deliver = WSTOPSIG(status);
    ptrace(PTRACE_CONT, pid, nullptr, reinterpret_cast<void*>(deliver));
  }
  FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr || std::fprintf(out, "%ld\n", kib) < 0 || std::fclose(out) != 0) return 125;
  if (kib < 0) return 125;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
