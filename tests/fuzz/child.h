// Support for the fuzz targets: a scratch folder, whole-file helpers, and
// running a program's main body in a child process, once per input: the
// programs end through a process exit, so each input gets a fork of its own,
// in a working folder of its own, with standard output going to a file.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace fuzzchild {

struct Result {
  int status = -1;  // exit status, or -1 when it did not exit
  int signal = 0;
  bool timed_out = false;
  std::string out;  // standard output
};

inline long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

// A fresh folder in memory when possible, removed when the fuzzer exits
// normally (after a finding it stays, beside the saved input).
inline std::string make_dir(const char* tag) {
  static std::string made;
  const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
  std::string tmpl = std::string(base) + "/" + tag + "-XXXXXX";
  if (!mkdtemp(&tmpl[0])) abort();
  made = tmpl;
  atexit([] {
    std::string cmd = "rm -rf '" + made + "'";
    if (std::system(cmd.c_str()) != 0) std::fprintf(stderr, "could not remove %s\n", made.c_str());
  });
  return tmpl;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!f) abort();
}

// Empty when the file is missing.
inline std::string read_file(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

// The child's coverage for the fuzzer (child_coverage.cc).
void coverage_before_fork();
void coverage_in_child();
void coverage_after_child();

// Runs body() in a child whose working folder is dir, standard input the
// file stdin_path (/dev/null when empty) and standard output dir/stdout.txt.
// body() must end the process; it is killed after timeout_ms.
template <typename Body>
Result run(const std::string& dir, const std::string& stdin_path, Body body, int timeout_ms = 10000) {
  std::string out_path = dir + "/stdout.txt";
  coverage_before_fork();
  pid_t pid = fork();
  if (pid < 0) abort();
  if (pid == 0) {
    coverage_in_child();
    int in = open(stdin_path.empty() ? "/dev/null" : stdin_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (in < 0 || out < 0 || chdir(dir.c_str()) != 0) _exit(250);
    dup2(in, 0);
    dup2(out, 1);
    close(in);
    close(out);
    body();
    _exit(251);  // body() returned: never expected
  }
  Result r;
  int wstatus = 0;
  struct timespec pause = {0, 100 * 1000};
  long long deadline = now_ms() + timeout_ms;
  for (;;) {
    pid_t w = waitpid(pid, &wstatus, WNOHANG);
    if (w == pid) break;
    if (now_ms() > deadline) {
      r.timed_out = true;
      kill(pid, SIGKILL);
      waitpid(pid, &wstatus, 0);
      break;
    }
    nanosleep(&pause, nullptr);
  }
  coverage_after_child();
  if (WIFEXITED(wstatus)) r.status = WEXITSTATUS(wstatus);
  if (WIFSIGNALED(wstatus)) r.signal = WTERMSIG(wstatus);
  r.out = read_file(out_path);
  return r;
}

// The first line of a stop report and its closing empty line.
inline bool is_stop_report(const std::string& out, int code) {
  std::string head = "Runtime error " + std::to_string(code) + " at $";
  if (out.compare(0, head.size(), head) != 0) return false;
  if (out.size() < head.size() + 10) return false;
  for (std::size_t i = head.size(); i < head.size() + 8; i++) {
    char c = out[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return out.compare(head.size() + 8, 2, "\r\n") == 0 && out.size() >= 4 &&
         out.compare(out.size() - 4, 4, "\r\n\r\n") == 0;
}

}  // namespace fuzzchild
