#include "tests/support/process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <stdexcept>

#ifndef KIT_DEFAULT_BIN_DIR
#define KIT_DEFAULT_BIN_DIR "build/bin"
#endif

namespace kittest {

namespace {

std::string env_or(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return (v && *v) ? std::string(v) : fallback;
}

long long now_ms() {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000LL + ts.tv_nsec / 1000000;
}

void close_fd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

void make_pipe(int p[2]) {
  if (pipe(p) != 0) throw std::runtime_error("pipe");
}

// Standard handle `target` of the child: the file `path`, opened with `flags`.
void redirect(const std::string& path, int flags, int target) {
  int fd = open(path.c_str(), flags, 0644);
  if (fd < 0) _exit(126);
  dup2(fd, target);
  close(fd);
}

// Appends what can be read now; false once the pipe is at its end.
bool drain(int fd, std::string& into) {
  char buf[65536];
  ssize_t got = read(fd, buf, sizeof buf);
  if (got > 0) {
    into.append(buf, static_cast<size_t>(got));
    return true;
  }
  return got < 0 && (errno == EINTR || errno == EAGAIN);
}

// Appends what can be read without waiting.
void drain_now(int fd, std::string& into) {
  char buf[65536];
  ssize_t got;
  while (fd >= 0 && ((got = read(fd, buf, sizeof buf)) > 0 || (got < 0 && errno == EINTR)))
    if (got > 0) into.append(buf, static_cast<size_t>(got));
}

}  // namespace

bool under_runner() { return !env_or("KIT_RUNNER", "").empty(); }

std::string program_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  return env_or("KIT_BIN_DIR", KIT_DEFAULT_BIN_DIR) + "/" + name + env_or("KIT_EXE_SUFFIX", "");
}

std::string shell_output(const std::string& cmd) {
  RunOptions opts;
  opts.program = "/bin/sh";
  opts.args = {"-c", cmd};
  return run(opts).out;
}

Started start(const RunOptions& opts) {
  // A child that stops reading its standard input must not kill this process
  // with SIGPIPE: the write then just fails.
  signal(SIGPIPE, SIG_IGN);
  const bool stdout_pipe = !opts.close_stdout && opts.stdout_path.empty();
  const bool stdin_pipe = !opts.close_stdin && opts.stdin_path.empty();
  int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
  if (stdin_pipe) make_pipe(in);
  if (stdout_pipe) make_pipe(out);
  make_pipe(err);

  Started s;
  if (opts.nonblocking_pipes && stdin_pipe) fcntl(in[0], F_SETFL, O_NONBLOCK);
  if ((opts.nonblocking_pipes || opts.stdout_full) && stdout_pipe) fcntl(out[1], F_SETFL, O_NONBLOCK);
  if (opts.stdout_full && stdout_pipe) {
    std::string block(4096, 'f');
    ssize_t w;
    while ((w = write(out[1], block.data(), block.size())) > 0) s.filler.append(block, 0, static_cast<size_t>(w));
    if (!opts.nonblocking_pipes) fcntl(out[1], F_SETFL, 0);
  }
  // Closed before the fork, so that no process holds the reading end.
  if (opts.stdout_reader_gone) close_fd(out[0]);

  std::vector<std::string> argv_s;
  if (!opts.body) {
    std::string runner = env_or("KIT_RUNNER", "");
    if (!runner.empty()) argv_s.push_back(runner);
    argv_s.push_back(program_path(opts.program));
    argv_s.insert(argv_s.end(), opts.args.begin(), opts.args.end());
  }
  std::vector<char*> argv;
  for (std::string& a : argv_s) argv.push_back(&a[0]);
  argv.push_back(nullptr);

  s.started_ms = now_ms();
  s.pid = fork();
  if (s.pid < 0) throw std::runtime_error("fork");
  if (s.pid == 0) {
    signal(SIGPIPE, SIG_DFL);
    if (!opts.cwd.empty() && chdir(opts.cwd.c_str()) != 0) _exit(126);
    if (opts.close_stdin) close(0);
    else if (!stdin_pipe) redirect(opts.stdin_path, O_RDONLY, 0);
    else dup2(in[0], 0);
    if (opts.close_stdout) close(1);
    else if (!stdout_pipe) redirect(opts.stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 1);
    else dup2(out[1], 1);
    if (!opts.stderr_path.empty()) redirect(opts.stderr_path, O_WRONLY | O_CREAT | O_TRUNC, 2);
    else dup2(err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]})
      if (fd > 2) close(fd);
    if (opts.in_child) opts.in_child();
    if (opts.body) _exit(opts.body());
    execvp(argv[0], argv.data());
    _exit(127);
  }
  close_fd(in[0]);
  close_fd(out[1]);
  close_fd(err[1]);
  s.in_fd = in[1];
  s.out_fd = out[0];
  s.err_fd = err[0];
  if (s.in_fd >= 0 && opts.input.empty()) close_fd(s.in_fd);
  if (s.in_fd >= 0) fcntl(s.in_fd, F_SETFL, O_NONBLOCK);
  // Standard error is read along, but does not keep the reading going: a
  // process that the child leaves behind (Wine's) may hold it open.
  fcntl(s.err_fd, F_SETFL, O_NONBLOCK);
  return s;
}

RunResult finish(Started& s, const RunOptions& opts) {
  RunResult result;
  std::string out;
  size_t written = 0;
  const long long deadline = s.started_ms + opts.timeout_ms;
  const long long input_at = s.started_ms + opts.input_delay_ms;
  const long long output_at = s.started_ms + opts.output_delay_ms;
  while (s.in_fd >= 0 || s.out_fd >= 0) {
    const long long now = now_ms();
    if (now >= deadline) {
      result.timed_out = true;
      break;
    }
    const bool feed = s.in_fd >= 0 && now >= input_at;
    const bool take = s.out_fd >= 0 && now >= output_at;
    long long wake = deadline;
    if (s.in_fd >= 0 && !feed) wake = std::min(wake, input_at);
    if (s.out_fd >= 0 && !take) wake = std::min(wake, output_at);
    struct pollfd fds[3];
    int n = 0;
    if (feed) fds[n++] = {s.in_fd, POLLOUT, 0};
    if (take) fds[n++] = {s.out_fd, POLLIN, 0};
    if (s.err_fd >= 0) fds[n++] = {s.err_fd, POLLIN, 0};
    if (poll(fds, static_cast<nfds_t>(n), static_cast<int>(wake - now)) < 0 && errno != EINTR)
      throw std::runtime_error("poll");
    for (int i = 0; i < n; i++) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == s.in_fd) {
        ssize_t w = write(s.in_fd, opts.input.data() + written, opts.input.size() - written);
        if (w > 0) written += static_cast<size_t>(w);
        if (w < 0 && errno != EAGAIN && errno != EINTR) written = opts.input.size();
        if (written == opts.input.size()) close_fd(s.in_fd);
      } else if (fds[i].fd == s.out_fd) {
        if (!drain(s.out_fd, out)) close_fd(s.out_fd);
      } else if (!drain(s.err_fd, result.err)) {
        close_fd(s.err_fd);
      }
    }
  }
  close_fd(s.in_fd);
  close_fd(s.out_fd);

  int wstatus = 0;
  struct rusage usage = {};
  if (result.timed_out) kill(s.pid, SIGKILL);
  // The child's end of standard error closes when it exits, which wakes the
  // wait at once; a process that it leaves behind (Wine's) may hold that end,
  // so the child is also looked at after pauses that grow to 10 ms.
  int pause_us = 100;
  for (;;) {
    pid_t w = wait4(s.pid, &wstatus, WNOHANG, &usage);
    if (w == s.pid) break;
    if (w < 0 && errno != EINTR) break;
    if (now_ms() > deadline) {
      result.timed_out = true;
      kill(s.pid, SIGKILL);
      wait4(s.pid, &wstatus, 0, &usage);
      break;
    }
    if (s.err_fd >= 0) {
      struct pollfd p = {s.err_fd, POLLIN, 0};
      if (poll(&p, 1, std::max(1, pause_us / 1000)) > 0 && !drain(s.err_fd, result.err)) {
        close_fd(s.err_fd);
        pause_us = 50;
      }
    } else {
      usleep(static_cast<useconds_t>(pause_us));
    }
    pause_us = std::min(pause_us * 2, 10000);
  }
  drain_now(s.err_fd, result.err);
  close_fd(s.err_fd);
  if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus) & 0xFF;
  if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
  result.cpu_seconds = usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1e6 + usage.ru_stime.tv_sec +
                       usage.ru_stime.tv_usec / 1e6;
  result.max_rss_kib = usage.ru_maxrss;
  // A changed filler is kept, so that the comparison of the output fails.
  if (out.compare(0, s.filler.size(), s.filler) == 0) out.erase(0, s.filler.size());
  result.out = out;
  return result;
}

RunResult run(const RunOptions& opts) {
  Started s = start(opts);
  return finish(s, opts);
}

}  // namespace kittest
