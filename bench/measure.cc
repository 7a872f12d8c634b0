// bench/run's helper: runs one benchmark program, passes its standard output
// through, and appends "wall_time  <s>  s" for the whole benchmark. (The
// programs' peak memory comes from memory_bench, measured in each program
// itself.)
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: bench_measure program [args...]\n");
    return 2;
  }
  struct timespec t0, t1;
  clock_gettime(CLOCK_MONOTONIC, &t0);
  std::fflush(stdout);
  pid_t pid = fork();
  if (pid < 0) return 2;
  if (pid == 0) {
    execv(argv[1], argv + 1);
    _exit(127);
  }
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return 2;
  clock_gettime(CLOCK_MONOTONIC, &t1);
  std::printf("wall_time  %.1f  s\n", (t1.tv_sec - t0.tv_sec) + (t1.tv_nsec - t0.tv_nsec) / 1e9);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}
